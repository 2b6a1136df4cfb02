#include "support/PackageEdit.h"

#include <gtest/gtest.h>

#include "platform/visio/package/Package.h"

namespace testsupport {

void CopyWithPartEdited(const std::filesystem::path& source, const std::filesystem::path& target,
                        const std::string& partName, const std::string& from, const std::string& to)
{
    std::filesystem::copy_file(source, target, std::filesystem::copy_options::overwrite_existing);
    auto package = visio::Package::open(target.string());
    std::string xml = package->read(partName);
    const auto at = xml.find(from);
    ASSERT_NE(at, std::string::npos) << partName << " has no " << from;
    xml.replace(at, from.size(), to);
    package->write(partName, xml);
    package->save(target.string());
}

} // namespace testsupport
