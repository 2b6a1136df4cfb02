// Theme colours and styles as QuickStyle cells pick them, from the themes of
// real drawings; what a themed shape looks like once drawn; and where a
// shadow falls.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "RenderFixtures.h"
#include "platform/render/PageScene.h"
#include "platform/render/Theme.h"
#include "platform/visio/ShapeSheet.h"

namespace {

using rendertest::openDrawing;
using rendertest::pageOf;
using rendertest::renderSample;
using rendertest::sample;

std::shared_ptr<const render::Theme> themeOf(const std::string& drawing)
{
    auto app = openDrawing(sample(drawing));
    return render::Theme::parse(visio::ThemeXml(app->ActiveDocument()));
}

TEST(Theme, ColoursComeFromTheSchemeAndItsVariations)
{
    const auto theme = themeOf("libvisio_tdf154379-QuickStyleFillMatrix.vsdx");
    ASSERT_TRUE(theme);
    const struct {
        int quickStyleColor, variation;
        const char* rgb;
    } cases[] = {
        {0, 0, "#000000"},   // dark
        {1, 0, "#feffff"},   // light
        {2, 0, "#5b9bd5"},   // accent 1
        {7, 0, "#70ad47"},   // accent 6
        {8, 0, "#ffffff"},   // the background
        {100, 0, "#5b9bd5"}, // the first colour of the first variation
        {101, 1, "#b43500"}, // the second colour of the second variation
        {106, 3, "#b33500"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(theme->color(c.quickStyleColor, c.variation).name().toStdString(), c.rgb) << c.quickStyleColor;
    EXPECT_EQ(theme->font(false).toStdString(), "Calibri");
}

TEST(Theme, StylesComeFromTheMatrixAndItsVariations)
{
    const auto theme = themeOf("libvisio_tdf154379-QuickStyleFillMatrix.vsdx");
    ASSERT_TRUE(theme);
    using M = render::Theme::Matrix;
    EXPECT_EQ(theme->styleIndex(3, 0, M::Fill), 3);
    EXPECT_EQ(theme->styleIndex(0, 0, M::Fill), 0);
    EXPECT_EQ(theme->styleIndex(100, 0, M::Fill), 4) << "the first style of the first variation";
    EXPECT_EQ(theme->styleIndex(102, 2, M::Line), 6);

    const QColor red(200, 0, 0);
    EXPECT_EQ(theme->fill(1, red, false)->color.name().toStdString(), "#ffffff") << "a fixed colour";
    EXPECT_EQ(theme->fill(4, red, false)->color, red) << "the shape's own colour";
    EXPECT_EQ(theme->fill(5, red, false)->color.name().toStdString(), "#960000") << "shaded to 75 %";
    const std::optional<render::ThemeFill> gradient = theme->fill(3, red, false);
    ASSERT_TRUE(gradient && gradient->gradient);
    EXPECT_EQ(gradient->gradient->stops.size(), 3u);
    EXPECT_FALSE(theme->fill(7, red, false)) << "the theme has six";

    const std::optional<render::ThemeLine> line = theme->line(2, red, false);
    ASSERT_TRUE(line);
    EXPECT_NEAR(line->weight * 72, 0.75, 1e-9);
    EXPECT_EQ(line->color, red);
    EXPECT_EQ(line->cap, 2);
    const std::optional<render::ThemeLine> connector = theme->line(2, red, true);
    ASSERT_TRUE(connector);
    EXPECT_NEAR(connector->weight * 72, 1, 1e-9) << "connectors take the connector scheme";
    EXPECT_EQ(connector->endArrow, 4);

    const std::optional<render::ThemeShadow> shadow = theme->shadow(4, Qt::black, false);
    ASSERT_TRUE(shadow);
    EXPECT_GT(shadow->offsetX, 0);
    EXPECT_LT(shadow->offsetY, 0) << "falling below the shape";
    EXPECT_FALSE(theme->shadow(1, Qt::black, false));
    EXPECT_EQ(theme->fontColor(3, red, false)->name().toStdString(), "#960000");
}

TEST(Theme, AnythingButAThemeIsNone)
{
    EXPECT_FALSE(render::Theme::parse(""));
    EXPECT_FALSE(render::Theme::parse("<a:theme"));
    EXPECT_FALSE(render::Theme::parse("<drawing/>"));
}

// The page as drawn at `dpi`.
QImage drawnAt(const render::PageScene& scene, double dpi)
{
    const QSizeF size = scene.paperSize() * dpi;
    QImage image(qRound(size.width()), qRound(size.height()), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    scene.paint(painter, scene.pageToDevice(dpi));
    return image;
}

// The colour drawn at the middle of the shape `id`.
QColor colourInside(const render::PageScene& scene, int id)
{
    const QRectF bounds = scene.shapes()[static_cast<std::size_t>(scene.indexOfId(id))].bounds;
    return drawnAt(scene, 48).pixelColor(scene.pageToDevice(48).map(bounds.center()).toPoint());
}

TEST(Theme, ThemedShapesAreFilledWithTheirVariationsColours)
{
    // The page takes the second colour variation; the shapes its second and
    // sixth colours, filled as the fourth fill style says (solid).
    auto app = openDrawing(sample("libvisio_testfile3.vsdx"));
    const render::PageScene scene = render::PageScene::build(pageOf(*app, 1));
    EXPECT_EQ(colourInside(scene, 1).name().toStdString(), "#b43500");
    EXPECT_EQ(colourInside(scene, 2).name().toStdString(), "#ffc000");
}

TEST(Shadows, AShapeOfThePagesShadowTypeCastsItByThePagesOffset)
{
    // Shapes 1 and 2 of the effects page show a shadow of the page's type;
    // the page casts it 0.118 in to the right (the shapes' own offsets of
    // 0.05 and 0.15 in are not theirs to use).
    auto app = openDrawing(renderSample(rendertest::kFeatures));
    const render::PageScene scene = render::PageScene::build(pageOf(*app, 7));
    const QImage image = drawnAt(scene, 96);
    const auto shadowed = [&](int id, double inchesRightOfEdge) {
        const QRectF area = scene.shapes()[static_cast<std::size_t>(scene.indexOfId(id))].area.boundingRect();
        const QPointF point(area.right() + inchesRightOfEdge, area.center().y());
        return image.pixelColor(scene.pageToDevice(96).map(point).toPoint()) != QColor(Qt::white);
    };
    for (int id : {1, 2}) {
        EXPECT_TRUE(shadowed(id, 0.07)) << id;
        EXPECT_FALSE(shadowed(id, 0.14)) << id;
    }
}

} // namespace
