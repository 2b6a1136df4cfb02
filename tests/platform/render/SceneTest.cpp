// What a scene tells a click: which shape lies under a point (areas without
// their holes, lines within a tolerance, text boxes, members of groups), and
// what it leaves out: hidden layers, and background shapes, which are drawn
// but not picked; pictures, and the frame of one that cannot be drawn; and
// that a scene draws the values as they are when it is built.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "RenderFixtures.h"
#include "platform/render/PageScene.h"
#include "support/PackageEdit.h"
#include "support/TempDir.h"

namespace {

using rendertest::openDrawing;
using rendertest::pageOf;
using rendertest::renderSample;
using rendertest::sample;

const render::SceneShape& shapeWithId(const render::PageScene& scene, int id)
{
    return scene.shapes()[static_cast<std::size_t>(scene.indexOfId(id))];
}

TEST(SceneHits, AreasHoleAndTextBoxesAreHit)
{
    auto app = openDrawing(renderSample(rendertest::kFeatures));
    const render::PageScene scene = render::PageScene::build(pageOf(*app, 1));
    EXPECT_EQ(scene.shapes().size(), 18u);
    const render::SceneShape& rectangle = shapeWithId(scene, 1);
    EXPECT_EQ(scene.shapeAt(rectangle.bounds.center(), 0.01), scene.indexOfId(1));
    EXPECT_EQ(scene.shapeAt(QPointF(0.1, 0.1), 0.01), -1) << "the page's empty corner";

    // The icon's second section cuts a bow tie out of its fill.
    const render::SceneShape& icon = shapeWithId(scene, 11);
    const QPointF inBowTie = icon.toPage.map(QPointF(0.3, 0.455));
    const QPointF inFrame = icon.toPage.map(QPointF(0.75, 0.2));
    EXPECT_FALSE(icon.area.contains(inBowTie));
    EXPECT_TRUE(icon.area.contains(inFrame));
    EXPECT_FALSE(icon.textBox.isEmpty());
    EXPECT_TRUE(icon.textBox.containsPoint(inBowTie, Qt::OddEvenFill)) << "its text box covers the whole shape";
}

TEST(SceneHits, AClickInAGroupPicksTheMemberUnderIt)
{
    auto app = openDrawing(renderSample(rendertest::kFeatures));
    const render::PageScene scene = render::PageScene::build(pageOf(*app, 1));
    const int group = scene.indexOfId(15);
    ASSERT_GE(group, 0);
    int members = 0;
    for (std::size_t i = 0; i < scene.shapes().size(); ++i) {
        const render::SceneShape& s = scene.shapes()[i];
        if (s.parent != group)
            continue;
        ++members;
        EXPECT_EQ(s.groupIds, std::vector<int>{15});
        // A corner of the member, away from the group's text in the middle.
        const QPointF corner = s.toPage.map(QPointF(0.05, 0.05));
        const int hit = scene.shapeAt(corner, 0.005);
        ASSERT_GE(hit, 0);
        EXPECT_EQ(scene.shapes()[static_cast<std::size_t>(hit)].parent, group);
    }
    EXPECT_EQ(members, 3);
}

TEST(SceneValues, AWriteMadeBeforeTheSceneIsBuiltIsDrawn)
{
    // Shape 1 is 1.5 in wide about a pin in its middle (LocPinX = Width*0.5);
    // widened to 3 in, it reaches 1.5 in either side of the pin.
    auto app = openDrawing(renderSample(rendertest::kFeatures));
    const visio::Page page = pageOf(*app, 1);
    page.ShapeByID(1).Cells("Width").SetFormulaU("3 in");
    const render::PageScene scene = render::PageScene::build(page);
    const QRectF area = shapeWithId(scene, 1).area.boundingRect();
    EXPECT_NEAR(area.left(), 1.4 - 1.5, 1e-9);
    EXPECT_NEAR(area.width(), 3.0, 1e-9);
}

TEST(SceneHits, ThinLinesAreHitWithinTheTolerance)
{
    auto app = openDrawing(renderSample(rendertest::kArrowSheet));
    const render::PageScene scene = render::PageScene::build(pageOf(*app, 1));
    int lines = 0;
    for (std::size_t i = 0; i < scene.shapes().size(); ++i) {
        const render::SceneShape& s = scene.shapes()[i];
        if (s.outline.isEmpty() || !s.area.isEmpty() || s.lineWeight <= 0)
            continue;
        // Beside the middle of the line (clear of its arrowheads), beyond its
        // width, and clear of its label.
        QPainterPath line;
        for (int e = 0; e < s.outline.elementCount() && (e == 0 || !s.outline.elementAt(e).isMoveTo()); ++e)
            e == 0 ? line.moveTo(s.outline.elementAt(e)) : line.lineTo(s.outline.elementAt(e));
        if (std::abs(line.angleAtPercent(0.45) - line.angleAtPercent(0.55)) > 10)
            continue;   // a corner, whose other leg is beside it
        const double angle = line.angleAtPercent(0.5) * M_PI / 180;
        const QPointF across(std::sin(angle), std::cos(angle));   // the angle turns counterclockwise, y down
        const QPointF beside = line.pointAtPercent(0.5) + across * (s.lineWeight / 2 + 0.02);
        if (!s.textBox.isEmpty() && s.textBox.containsPoint(beside, Qt::OddEvenFill))
            continue;
        EXPECT_EQ(scene.shapeAt(beside, 0.03), static_cast<int>(i)) << s.name;
        EXPECT_NE(scene.shapeAt(beside, 0.005), static_cast<int>(i)) << s.name;
        ++lines;
    }
    EXPECT_GT(lines, 20) << "the sheet's connectors";
}

TEST(SceneHits, BackgroundShapesAreDrawnButNotPicked)
{
    auto app = openDrawing(sample("nbelyh_SplitMe.vsdx"));
    const render::PageScene scene =
        render::PageScene::build(app->ActiveDocument().GetPages().ItemByName("Page-1"));
    const auto& shapes = scene.shapes();
    const auto background = std::find_if(shapes.begin(), shapes.end(), [](const auto& s) { return s.background; });
    ASSERT_NE(background, shapes.end());
    EXPECT_EQ(background->backgroundPageId, 8);
    EXPECT_EQ(background - shapes.begin(), 0) << "the background page's shapes come first, beneath";
    EXPECT_EQ(scene.shapeAt(background->bounds.center(), 0.01), -1);
    const int sameId = scene.indexOfId(background->id);
    if (sameId >= 0) {
        EXPECT_FALSE(shapes[static_cast<std::size_t>(sameId)].background) << "IDs are looked up on the page itself";
    }
}

TEST(SceneLayers, ShapesOnlyOnHiddenLayersAreLeftOut)
{
    testsupport::TempDir dir;
    const auto drawing = dir.File("layers.vsdx");
    // LayerC (index 2) hidden.
    testsupport::CopyWithPartEdited(renderSample(rendertest::kFeatures), drawing, "/visio/pages/pages.xml",
                                    "<Cell N='Name' V='LayerC'/><Cell N='Color' V='0' F='No Formula'/><Cell "
                                    "N='Status' V='0' F='No Formula'/><Cell N='Visible' V='1'/>",
                                    "<Cell N='Name' V='LayerC'/><Cell N='Color' V='0' F='No Formula'/><Cell "
                                    "N='Status' V='0' F='No Formula'/><Cell N='Visible' V='0'/>");
    auto shown = openDrawing(renderSample(rendertest::kFeatures));
    auto hidden = openDrawing(drawing.string());
    const render::PageScene all = render::PageScene::build(pageOf(*shown, 9));
    const render::PageScene some = render::PageScene::build(pageOf(*hidden, 9));
    int drawn = 0, left = 0;
    for (std::size_t i = 0; i < all.shapes().size(); ++i) {
        const bool wasDrawn = !all.shapes()[i].bounds.isEmpty();
        const bool isDrawn = !some.shapes()[i].bounds.isEmpty();
        drawn += isDrawn;
        left += wasDrawn && !isDrawn;
    }
    EXPECT_EQ(left, 1) << "the one shape only on LayerC";
    EXPECT_GT(drawn, 3) << "shapes on no layer or on a shown one stay";
}

TEST(ScenePictures, PicturesAreDrawnAndWhatCannotBeIsAFrameWithItsKind)
{
    auto app = openDrawing(sample("nbelyh_SplitMe.vsdx"));
    const std::string svg = render::PageScene::build(app->ActiveDocument().GetPages().ItemByName("Page-3")).toSvg();
    EXPECT_NE(svg.find("<image "), std::string::npos);
    EXPECT_EQ(svg.find("Picture:"), std::string::npos);

    // The same picture, its bytes no longer a PNG.
    testsupport::TempDir dir;
    const auto drawing = dir.File("damaged-picture.vsdx");
    testsupport::CopyWithPartEdited(sample("nbelyh_SplitMe.vsdx"), drawing, "/visio/media/image1.png", "PNG", "XYZ");
    auto damaged = openDrawing(drawing.string());
    const render::PageScene scene =
        render::PageScene::build(damaged->ActiveDocument().GetPages().ItemByName("Page-3"));
    const std::string framed = scene.toSvg();
    EXPECT_EQ(framed.find("<image "), std::string::npos);
    EXPECT_NE(framed.find(">Picture: PNG</text>"), std::string::npos);
}

} // namespace
