#include "support/PackageParts.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <regex>

#include "support/Files.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace testsupport {

std::map<std::string, std::string> PackageParts(const std::filesystem::path& path)
{
    std::map<std::string, std::string> parts;
    int error = 0;
    zip_t* archive = zip_open(path.string().c_str(), ZIP_RDONLY, &error);
    if (archive == nullptr) {
        ADD_FAILURE() << "cannot open " << path;
        return parts;
    }
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t stat;
        zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat);
        std::string bytes(static_cast<std::size_t>(stat.size), '\0');
        zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
        if (file == nullptr || zip_fread(file, bytes.data(), stat.size) != static_cast<zip_int64_t>(stat.size))
            ADD_FAILURE() << "cannot read " << stat.name;
        if (file != nullptr)
            zip_fclose(file);
        parts[stat.name] = bytes;
    }
    zip_discard(archive);
    return parts;
}

std::vector<std::string> WrittenParts(const std::map<std::string, std::string>& before,
                                      const std::map<std::string, std::string>& after)
{
    std::vector<std::string> written;
    for (const auto& [name, bytes] : after) {
        auto old = before.find(name);
        if (old == before.end() || old->second != bytes)
            written.push_back(name);
    }
    return written;
}

bool IsCheckedVisioPart(const std::string& name)
{
    static const std::regex checked(
        R"(visio/(document|windows|pages/pages|masters/masters|pages/page\d+|masters/master\d+)\.xml)",
        std::regex::icase);
    return std::regex_match(name, checked);
}

std::string VisioSchemaErrors(const std::string& name, const std::string& bytes)
{
    TempDir folder;
    const std::filesystem::path file = folder.File("part.xml");
    WriteFileBytes(file, bytes);
    const RunResult check =
        RunProgram("/usr/bin/xmllint",
                   {"--noout", "--schema", std::string(KALEMAR_SOURCE_DIR) + "/tests/tools/visio-parts.xsd",
                    file.string()});
    if (check.exitCode == 0)
        return std::string();
    return name + ": " + (check.err.empty() ? "xmllint exit " + std::to_string(check.exitCode) : check.err);
}

} // namespace testsupport
