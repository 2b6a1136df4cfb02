// Command 9 run end to end on every page of every sample drawing made by
// Visio and others: an object and a procedure dropped onto the page, and then
// every part the run wrote valid against the format's schema (xmllint), every
// shape ID on a page positive and unique. Some pages hold Visio's markers of
// deleted sub-shapes (Del='1', ID 4294967295), which new IDs must pass by.

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <filesystem>
#include <set>

#include "support/Files.h"
#include "support/PackageParts.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::RunResult;

std::vector<fs::path> sampleDrawings()
{
    std::vector<fs::path> drawings;
    for (const char* folder : {KALEMAR_SAMPLES_DIR, KALEMAR_RENDER_SAMPLES_DIR})
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            if (entry.path().extension() == ".vsdx" || entry.path().extension() == ".vsdm")
                drawings.push_back(entry.path());
    std::sort(drawings.begin(), drawings.end());
    return drawings;
}

int pageCount(const std::map<std::string, std::string>& parts)
{
    pugi::xml_document pages;
    pages.load_string(parts.at("visio/pages/pages.xml").c_str());
    int count = 0;
    for (pugi::xml_node page : pages.child("Pages").children("Page"))
        count += page.child("Rel") ? 1 : 0;
    return count;
}

// What is wrong with the shape IDs of a page part: one not a positive 32-bit
// number, or one that two shapes share. Markers of deleted sub-shapes share
// Visio's one marker ID and are no shapes.
std::vector<std::string> idProblems(const std::string& name, const std::string& bytes)
{
    pugi::xml_document page;
    page.load_string(bytes.c_str());
    std::vector<std::string> problems;
    std::set<unsigned long long> seen;
    for (pugi::xpath_node found : page.select_nodes("//Shape")) {
        const pugi::xml_node shape = found.node();
        const std::string id = shape.attribute("ID").value();
        const bool digits = !id.empty() && id.size() <= 10 && id.find_first_not_of("0123456789") == std::string::npos;
        const unsigned long long value = digits ? std::stoull(id) : 0;
        if (value == 0 || value > 4294967295ull)
            problems.push_back(name + ": shape ID '" + id + "'");
        else if (!shape.attribute("Del").as_bool() && !seen.insert(value).second)
            problems.push_back(name + ": shape ID " + id + " twice");
    }
    return problems;
}

TEST(TextViewSamples, DropsIntoEveryPageOfEverySampleWriteValidParts)
{
    testsupport::TempDir folder;
    testsupport::WriteFileBytes(folder.File("regulation.txt"), "Счёт на оплату\nпринимает заказ\n");
    const std::vector<fs::path> drawings = sampleDrawings();
    ASSERT_GE(drawings.size(), 10u);
    for (const fs::path& sample : drawings) {
        const auto original = testsupport::PackageParts(sample);
        for (int page = 1; page <= pageCount(original); ++page) {
            const std::string what = sample.filename().string() + " page " + std::to_string(page);
            const fs::path drawing = folder.CopyIn(sample, "drawing" + sample.extension().string());
            const RunResult run = testsupport::RunProgram(
                testsupport::KalemarExecutable(),
                {"--drawing", drawing.string(), "--page", std::to_string(page), "--press", "btnOPEN", "--file",
                 folder.File("regulation.txt").string(), "--mark", "reTEXT=Счёт на оплату", "--press", "btnOBJECT",
                 "--mark", "reTEXT=принимает заказ", "--press", "btnAddProcedure", "--press", "RzBitBtn4", "9"},
                testsupport::HeadlessRunOptions(folder.Path().string()));
            ASSERT_EQ(run.exitCode, 0) << what << ": " << run.err;
            EXPECT_EQ(run.err, "") << what;

            const auto saved = testsupport::PackageParts(drawing);
            const std::vector<std::string> written = testsupport::WrittenParts(original, saved);
            EXPECT_FALSE(written.empty()) << what;
            for (const std::string& name : written) {
                if (!testsupport::IsCheckedVisioPart(name))
                    continue;
                EXPECT_EQ(testsupport::VisioSchemaErrors(name, saved.at(name)), "") << what;
                if (name.find("visio/pages/page") == 0 && name != "visio/pages/pages.xml") {
                    EXPECT_EQ(idProblems(name, saved.at(name)), std::vector<std::string>{}) << what;
                }
            }
        }
    }
}

// The check itself: Visio's own parts of every sample pass it, and a part
// with a wrapped ID or its text after its sub-shapes does not.
TEST(TextViewSamples, TheSchemaCheckTakesVisiosPartsAndRefusesBrokenOnes)
{
    for (const fs::path& sample : sampleDrawings()) {
        for (const auto& [name, bytes] : testsupport::PackageParts(sample)) {
            if (testsupport::IsCheckedVisioPart(name)) {
                EXPECT_EQ(testsupport::VisioSchemaErrors(name, bytes), "") << sample.filename();
            }
        }
    }

    const std::string head = "<PageContents xmlns='http://schemas.microsoft.com/office/visio/2012/main'><Shapes>";
    const std::string tail = "</Shapes></PageContents>";
    for (const std::string& shape : {std::string("<Shape ID='-2147483648'/>"),
                                     std::string("<Shape ID='5'><Shapes/><Text>x</Text></Shape>")})
        EXPECT_NE(testsupport::VisioSchemaErrors("page1.xml", head + shape + tail), "") << shape;
}

} // namespace
