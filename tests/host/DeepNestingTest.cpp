// A damaged or hostile drawing whose groups nest 200,000 deep, made here on a
// copy of the example (no such file is kept): kalemar and kalemar-dump end
// with a clear error, never with a signal.

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <sstream>

#include "platform/visio/package/Package.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace {

using testsupport::RunResult;

const std::string kExample = std::string(KALEMAR_SOURCE_DIR) + "/examples/order-process.vsdx";

// The first page's shapes replaced by one group holding one group... `depth` deep.
void nestFirstPage(const std::string& path, int depth)
{
    const std::string part = "/visio/pages/page1.xml";
    auto package = visio::Package::open(path);
    pugi::xml_document page;
    page.load_string(package->read(part).c_str());
    pugi::xml_node shapes = page.child("PageContents").child("Shapes");
    while (shapes.first_child())
        shapes.remove_child(shapes.first_child());
    page.child("PageContents").remove_child("Connects");
    for (int level = 1; level <= depth; ++level) {
        pugi::xml_node group = shapes.append_child("Shape");
        group.append_attribute("ID") = level;
        group.append_attribute("Type") = "Group";
        shapes = group.append_child("Shapes");
    }
    std::ostringstream text;
    page.save(text, "", pugi::format_raw);
    package->write(part, text.str());
    package->save(path);
}

TEST(DeepNesting, GroupsNested200000DeepEndTheRunWithAClearError)
{
    testsupport::TempDir folder;
    const std::string drawing = folder.CopyIn(kExample, "deep.vsdx").string();
    nestFirstPage(drawing, 200000);
    const std::string reason = "page 'Приём заказа' has groups nested more than 1000 deep; the file is damaged";

    struct Case {
        const char* what;
        std::string program;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"kalemar-dump", testsupport::KalemarDumpExecutable(), {drawing}},
        {"entity diagram", testsupport::KalemarExecutable(), {"--drawing", drawing, "2"}},
        {"numbering", testsupport::KalemarExecutable(),
         {"--drawing", drawing, "--set", "tbCONST=О-", "--choose", "RzRadioGroup1=0", "--press", "btnSAVE", "--press",
          "btnClose", "7"}},
        {"listing", testsupport::KalemarExecutable(),
         {"--drawing", drawing, "--choose", "rgPAGE=1", "--press", "btnSAVE", "--press", "btnClose", "10"}},
    };
    for (const Case& c : cases) {
        const RunResult run =
            testsupport::RunProgram(c.program, c.args, testsupport::HeadlessRunOptions(folder.Path().string()));
        EXPECT_FALSE(run.timedOut) << c.what;
        EXPECT_TRUE(run.exitCode == 0 || run.exitCode == 1) << c.what << " ended by a signal: " << run.err;
        EXPECT_NE(run.err.find(reason), std::string::npos) << c.what << ": " << run.err;
    }
}

} // namespace
