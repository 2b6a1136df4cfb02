// kalemar-render as a user runs it: every sample drawing, our example before
// and after numbering, its entity diagram and its detail page, drawn to PNG,
// SVG and PDF; the SVG's shape groups against the page's shapes; refusals
// that leave nothing behind; the drawing never written.

#include <gtest/gtest.h>

#include <QImage>
#include <QRegularExpression>

#include <algorithm>
#include <filesystem>
#include <set>

#include "RenderFixtures.h"
#include "support/Files.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::RunProgram;
using testsupport::RunResult;

std::string renderer() { return std::string(KALEMAR_BINARY_DIR) + "/src/host/kalemar-render"; }

RunResult render(const std::vector<std::string>& args)
{
    return RunProgram(renderer(), args, testsupport::HeadlessRunOptions(fs::temp_directory_path().string()));
}

std::string example() { return std::string(KALEMAR_SOURCE_DIR) + "/examples/order-process.vsdx"; }

// Every page of `drawing` to PNG, the first also to SVG and PDF; the images
// are of the page's printed size.
void renderEveryPage(const fs::path& drawing, const testsupport::TempDir& dir)
{
    auto app = rendertest::openDrawing(drawing.string());
    const int pages = app->ActiveDocument().GetPages().Count();
    ASSERT_GT(pages, 0) << drawing;
    for (int page = 1; page <= pages; ++page) {
        const fs::path out = dir.File(drawing.stem().string() + "-" + std::to_string(page) + ".png");
        const RunResult run = render({drawing.string(), "--page", std::to_string(page), "-o", out.string()});
        ASSERT_EQ(run.exitCode, 0) << drawing << " page " << page << ": " << run.err;
        EXPECT_EQ(run.out, out.string() + "\n");
        const QImage image(QString::fromStdString(out.string()));
        const visio::Shape sheet = rendertest::pageOf(*app, page).PageSheet();
        const double scale = sheet.Cells("PageScale").ResultIU() / sheet.Cells("DrawingScale").ResultIU();
        EXPECT_NEAR(image.width(), sheet.Cells("PageWidth").ResultIU() * scale * 96, 1.0) << drawing;
        EXPECT_NEAR(image.height(), sheet.Cells("PageHeight").ResultIU() * scale * 96, 1.0) << drawing;
    }
    for (const char* type : {".svg", ".pdf"}) {
        const fs::path out = dir.File(drawing.stem().string() + type);
        const RunResult run = render({drawing.string(), "-o", out.string()});
        ASSERT_EQ(run.exitCode, 0) << drawing << " " << type << ": " << run.err;
        EXPECT_GT(fs::file_size(out), 100u) << out;
    }
}

TEST(RenderCommand, EverySampleDrawingIsDrawn)
{
    testsupport::TempDir dir;
    int drawings = 0;
    for (const auto& entry : fs::directory_iterator(KALEMAR_SAMPLES_DIR)) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".vsdx" && ext != ".vsdm")
            continue;
        renderEveryPage(entry.path(), dir);
        ++drawings;
    }
    for (const char* name : {rendertest::kFeatures, rendertest::kArrowSheet}) {
        renderEveryPage(rendertest::renderSample(name), dir);
        ++drawings;
    }
    EXPECT_GE(drawings, 14);
}

TEST(RenderCommand, TheExampleIsDrawnBeforeAndAfterTheCommandsThatChangeIt)
{
    testsupport::TempDir dir;
    const fs::path drawing = dir.CopyIn(example(), "order-process.vsdx");
    renderEveryPage(drawing, dir);

    testsupport::RunOptions options = testsupport::HeadlessRunOptions(dir.Path().string());
    // Numbering (7), driven through its window as the demo drives it; the
    // detail page of the detail frame (11); the entity diagram into a new
    // drawing (2).
    const RunResult numbered = RunProgram(
        testsupport::KalemarExecutable(),
        {"--drawing", drawing.string(), "--page", "1", "--set", "tbCONST=О-", "--choose", "RzRadioGroup1=0",
         "--press", "btnSAVE", "--set", "tbCONST=П-", "--choose", "RzRadioGroup1=1", "--press", "btnSAVE",
         "--press", "btnClose", "7"},
        options);
    ASSERT_EQ(numbered.exitCode, 0) << numbered.err;
    const RunResult detailed = RunProgram(testsupport::KalemarExecutable(),
                                          {"--drawing", drawing.string(), "--page", "1", "--select", "Frame", "11"},
                                          options);
    ASSERT_EQ(detailed.exitCode, 0) << detailed.err;
    renderEveryPage(drawing, dir);

    const RunResult diagram = RunProgram(testsupport::KalemarExecutable(), {"--drawing", drawing.string(), "2"}, options);
    ASSERT_EQ(diagram.exitCode, 0) << diagram.err;
    renderEveryPage(dir.File("Drawing1.vsdx"), dir);
}

// The IDs of every shape of a page, sub-shapes too.
std::set<int> shapeIds(const visio::Shapes& shapes)
{
    std::set<int> ids;
    for (int i = 1; i <= shapes.Count(); ++i) {
        ids.insert(shapes.Item(i).ID());
        const std::set<int> inner = shapeIds(shapes.Item(i).GetShapes());
        ids.insert(inner.begin(), inner.end());
    }
    return ids;
}

TEST(RenderCommand, EveryShapeIsAnSvgGroupNamedByItsId)
{
    testsupport::TempDir dir;
    const struct {
        std::string drawing;
        std::string text;    // some text the page shows, as SVG text
    } cases[] = {
        {example(), "Заказ"},
        {rendertest::sample("pyvsdx_test10_nested_shapes.vsdx"), ""},
        {rendertest::renderSample(rendertest::kArrowSheet), "POEP"},
    };
    for (const auto& c : cases) {
        const fs::path out = dir.File("page.svg");
        const RunResult run = render({c.drawing, "-o", out.string()});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const QString svg = QString::fromStdString(testsupport::FileBytes(out));
        std::set<int> groups;
        static const QRegularExpression id(R"re(<g id="shape(\d+)">)re");
        for (auto it = id.globalMatch(svg); it.hasNext();)
            EXPECT_TRUE(groups.insert(it.next().captured(1).toInt()).second) << "one group a shape";
        auto app = rendertest::openDrawing(c.drawing);
        EXPECT_EQ(groups, shapeIds(app->ActivePage().GetShapes())) << c.drawing;
        if (!c.text.empty()) {
            EXPECT_TRUE(svg.contains(QRegularExpression(">[^<]*" + QString::fromStdString(c.text) + "[^<]*</text>")))
                << c.drawing;
        }
        EXPECT_TRUE(svg.contains(QRegularExpression(R"re(<svg [^>]*width="[\d.]+(mm|in|cm)"[^>]*viewBox="0 0 )re")));
    }
}

TEST(RenderCommand, APdfIsThePagesSizeWithItsTextSelectable)
{
    const std::string pdftotext = testsupport::ToolPath("pdftotext"), pdfinfo = testsupport::ToolPath("pdfinfo");
    if (pdftotext.empty() || pdfinfo.empty())
        GTEST_SKIP() << "poppler-utils is not installed (scripts/install-deps.sh)";
    testsupport::TempDir dir;
    const fs::path out = dir.File("page.pdf");
    ASSERT_EQ(render({example(), "-o", out.string()}).exitCode, 0);
    const RunResult text = RunProgram(pdftotext, {out.string(), "-"});
    EXPECT_NE(text.out.find("Клиент"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("Принять заказ"), std::string::npos) << text.out;
    const RunResult info = RunProgram(pdfinfo, {out.string()});
    EXPECT_NE(info.out.find("595 x 842 pts (A4)"), std::string::npos) << info.out;
}

TEST(RenderCommand, BadInputIsRefusedAndNothingIsWritten)
{
    testsupport::TempDir dir;
    const fs::path drawing = dir.CopyIn(example(), "order-process.vsdx");
    const fs::path damaged = dir.File("damaged.vsdx");
    testsupport::WriteFileBytes(damaged, "PK\x03\x04 not a package");
    const fs::path notAFolder = dir.File("plain-file");
    testsupport::WriteFileBytes(notAFolder, "x");
    const std::string out = dir.File("out.png").string();
    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{drawing.string(), "--page", "9", "-o", out}, "no page 9"},
        {{drawing.string(), "--page", "Nowhere", "-o", out}, "no page named 'Nowhere'"},
        {{drawing.string(), "-o", dir.File("out.bmp").string()}, "must be a .png, .svg or .pdf"},
        {{drawing.string(), "-o", (notAFolder / "out.png").string()}, "cannot write"},
        {{damaged.string(), "-o", out}, "damaged.vsdx"},
        {{dir.File("missing.vsdx").string(), "-o", out}, "missing.vsdx"},
        {{rendertest::sample("ibm_Boxes.vssx"), "-o", out}, "stencil"},
        {{rendertest::sample("aspose_Drawing1_visio2010.vdx"), "-o", out}, ".vdx"},
        {{drawing.string(), "--dpi", "0", "-o", out}, "--dpi"},
        {{drawing.string(), "--dpi", "2400", "-o", out}, "would be an image of"},
        {{drawing.string()}, "no output given"},
        {{"-o", out}, "no drawing given"},
        {{drawing.string(), "--frobnicate", "-o", out}, "unknown option"},
    };
    const std::vector<std::string> before = testsupport::FileNamesIn(dir.Path());
    for (const auto& c : cases) {
        const RunResult run = render(c.args);
        EXPECT_EQ(run.exitCode, 1) << c.says;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "") << c.says;
        EXPECT_EQ(testsupport::FileNamesIn(dir.Path()), before) << c.says << ": nothing is left behind";
    }
}

TEST(RenderCommand, TheDrawingIsOnlyRead)
{
    testsupport::TempDir dir;
    const fs::path drawing = dir.CopyIn(example(), "order-process.vsdx");
    const std::string bytes = testsupport::FileBytes(drawing);
    const auto modified = fs::last_write_time(drawing);
    for (const char* out : {"a.png", "a.svg", "a.pdf"})
        ASSERT_EQ(render({drawing.string(), "-o", dir.File(out).string()}).exitCode, 0);
    EXPECT_EQ(testsupport::FileBytes(drawing), bytes);
    EXPECT_EQ(fs::last_write_time(drawing), modified);
    EXPECT_EQ(testsupport::FileNamesIn(dir.Path()),
              (std::vector<std::string>{"a.pdf", "a.png", "a.svg", "order-process.vsdx"}));
}

TEST(RenderCommand, HelpTellsHowToRunIt)
{
    const RunResult help = render({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("Usage: kalemar-render"), std::string::npos);
    EXPECT_NE(help.out.find("shapeN"), std::string::npos);
}

} // namespace
