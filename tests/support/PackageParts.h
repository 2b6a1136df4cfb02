#pragma once

// The parts of a saved package as a reader nobody here wrote (libzip) gives
// them, and what Visio's format allows in them (checked by xmllint).

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace testsupport {

// Every part of a package by name, as stored bytes; fails the test when the
// package cannot be read.
std::map<std::string, std::string> PackageParts(const std::filesystem::path& path);

// The names of the parts that are new in `after` or differ from `before`.
std::vector<std::string> WrittenParts(const std::map<std::string, std::string>& before,
                                      const std::map<std::string, std::string>& after);

// True for the parts the Visio format check knows: page and master contents,
// the page, master and window lists and the document part.
bool IsCheckedVisioPart(const std::string& name);

// What xmllint finds wrong with a Visio part against the tests' schema of the
// format (tests/tools/visio-parts.xsd); empty when the part is valid.
std::string VisioSchemaErrors(const std::string& name, const std::string& bytes);

} // namespace testsupport
