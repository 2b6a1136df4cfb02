// Every page of the drawings that come with Visio's own pictures, drawn by us
// and scored against Visio's picture by the repository's page scorer (ink F1:
// 1.0 is the same drawing). Visio's pictures are made into images by
// rsvg-convert at 96 dpi, as the scorer's header says. Our PNG is scored, and
// our SVG made into an image the same way as Visio's.

#include <gtest/gtest.h>

#include <sstream>

#include "RenderFixtures.h"
#include "platform/render/PageOutput.h"
#include "platform/render/PageScene.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace {

using rendertest::renderSample;
using testsupport::RunProgram;

struct ScoredPage {
    const char* drawing;
    int page;
    const char* picture;
    // Why the page is not held to the bar, or null.
    const char* excepted = nullptr;
};

const ScoredPage kPages[] = {
    {rendertest::kFeatures, 1, "vsdxgo_comprehensive-features-shapes.svg"},
    {rendertest::kFeatures, 2, "vsdxgo_comprehensive-features-fills.svg"},
    {rendertest::kFeatures, 3, "vsdxgo_comprehensive-features-lines.svg"},
    {rendertest::kFeatures, 4, "vsdxgo_comprehensive-features-arrows.svg"},
    {rendertest::kFeatures, 5, "vsdxgo_comprehensive-features-text.svg"},
    {rendertest::kFeatures, 6, "vsdxgo_comprehensive-features-transforms.svg"},
    {rendertest::kFeatures, 7, "vsdxgo_comprehensive-features-effects.svg",
     "Visio's picture of this page is not what Visio shows: its SVG export drops the glow, soft edges, bevel, "
     "reflection and 3-D effects the page is about, keeping shadows only"},
    {rendertest::kFeatures, 8, "vsdxgo_comprehensive-features-connectors.svg"},
    {rendertest::kFeatures, 9, "vsdxgo_comprehensive-features-data.svg"},
    {rendertest::kArrowSheet, 1, "vsdxgo_vsdx-test.svg"},
};

constexpr double kBar = 0.95;

double scoreOf(const std::string& reference, const std::string& candidate)
{
    const testsupport::RunResult score = RunProgram(
        std::string(KALEMAR_SOURCE_DIR) + "/tests/tools/page-score.py", {reference, candidate});
    EXPECT_EQ(score.exitCode, 0) << score.err;
    std::istringstream fields(score.out);
    double f1 = 0;
    fields >> f1;
    return f1;
}

TEST(PageScore, EveryPageLooksAsVisioDrawsIt)
{
    const std::string rsvg = testsupport::ToolPath("rsvg-convert");
    if (rsvg.empty())
        GTEST_SKIP() << "rsvg-convert is not installed (librsvg2-bin; scripts/install-deps.sh)";
    testsupport::TempDir dir;
    for (const ScoredPage& page : kPages) {
        const std::string reference = dir.File(std::string(page.picture) + ".png").string();
        const testsupport::RunResult picture = RunProgram(
            rsvg, {"-d", "96", "-p", "96", "-b", "white", renderSample(page.picture), "-o", reference});
        ASSERT_EQ(picture.exitCode, 0) << picture.err;

        auto app = rendertest::openDrawing(renderSample(page.drawing));
        const render::PageScene scene = render::PageScene::build(rendertest::pageOf(*app, page.page));
        const std::string ours = dir.File(std::string(page.picture) + ".ours.png").string();
        const std::string oursSvg = dir.File(std::string(page.picture) + ".ours.svg").string();
        const std::string oursSvgImage = dir.File(std::string(page.picture) + ".ours.svg.png").string();
        render::writePage(scene, ours, 96);
        render::writePage(scene, oursSvg, 96);
        ASSERT_EQ(RunProgram(rsvg, {"-d", "96", "-p", "96", "-b", "white", oursSvg, "-o", oursSvgImage}).exitCode, 0);

        for (const auto& [what, image] : {std::pair{"PNG", ours}, std::pair{"SVG", oursSvgImage}}) {
            const double score = scoreOf(reference, image);
            std::cout << "[ score    ] " << page.picture << " " << what << " " << score
                      << (page.excepted ? " (not held)" : "") << "\n";
            if (!page.excepted)
                EXPECT_GE(score, kBar) << page.picture << " " << what;
            else
                EXPECT_GT(score, 0.5) << page.picture << " " << what << " is drawn at all";
        }
    }
}

} // namespace
