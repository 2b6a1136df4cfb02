#pragma once

// Fixtures made from a sample drawing by one small edit of one of its parts.

#include <filesystem>
#include <string>

namespace testsupport {

// Copies `source` to `target` with the first `from` in part `partName`
// ("/visio/pages/page1.xml") replaced by `to`; fails the test when `from`
// is not there.
void CopyWithPartEdited(const std::filesystem::path& source, const std::filesystem::path& target,
                        const std::string& partName, const std::string& from, const std::string& to);

} // namespace testsupport
