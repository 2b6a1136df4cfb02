// Where shapes stand: each shape's transform to the page against Visio's own
// picture of the page, which places every shape (and every member of a group)
// with an SVG transform. Rotations, flips and nested groups.

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <map>
#include <vector>

#include "RenderFixtures.h"
#include "platform/render/PageScene.h"

namespace {

using rendertest::openDrawing;
using rendertest::pageOf;
using rendertest::renderSample;

constexpr double kPoints = 72;

QTransform svgTransform(const QString& text)
{
    QTransform t;
    static const QRegularExpression op(R"((translate|rotate|scale)\(([^)]*)\))");
    for (auto it = op.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        QList<double> v;
        for (const QString& n : m.captured(2).split(QRegularExpression("[ ,]+"), Qt::SkipEmptyParts))
            v.append(n.toDouble());
        if (m.captured(1) == "translate")
            t.translate(v.value(0), v.value(1));
        else if (m.captured(1) == "rotate")
            t.rotate(v.value(0));
        else
            t.scale(v.value(0), v.size() > 1 ? v.value(1) : v.value(0));
    }
    return t;
}

// For each shape ID in Visio's picture: the map from the shape's own
// coordinates (inches, y up) to the picture's (points, y down).
std::map<int, QTransform> visioPlacements(const std::string& svgPath, double& pageHeight)
{
    QFile file(QString::fromStdString(svgPath));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    std::vector<QTransform> stack{QTransform()};
    std::map<int, QTransform> placements;
    static const QRegularExpression id(R"(^(shape|group)(\d+)-\d+$)");
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("svg"))
            pageHeight = xml.attributes().value("viewBox").toString().split(' ').value(3).toDouble();
        if (xml.isStartElement() && xml.name() == QLatin1String("g")) {
            const QTransform own = svgTransform(xml.attributes().value("transform").toString());
            stack.push_back(own * stack.back());
            const auto m = id.match(xml.attributes().value("id").toString());
            if (m.hasMatch())
                // Visio draws a shape's own coordinates as points up from the page's foot.
                placements[m.captured(2).toInt()] =
                    QTransform(kPoints, 0, 0, -kPoints, 0, pageHeight) * stack.back();
        } else if (xml.isEndElement() && xml.name() == QLatin1String("g")) {
            stack.pop_back();
        }
    }
    return placements;
}

struct PageCase {
    const char* drawing;
    int page;
    const char* picture;
    int atLeast;        // shapes placed in the picture
};

TEST(Placement, ShapesStandWhereVisioDrawsThem)
{
    const PageCase cases[] = {
        {rendertest::kFeatures, 1, "vsdxgo_comprehensive-features-shapes.svg", 15},
        {rendertest::kFeatures, 6, "vsdxgo_comprehensive-features-transforms.svg", 9},
        {rendertest::kArrowSheet, 1, "vsdxgo_vsdx-test.svg", 40},
    };
    for (const PageCase& c : cases) {
        auto app = openDrawing(renderSample(c.drawing));
        const render::PageScene scene = render::PageScene::build(pageOf(*app, c.page));
        double pageHeight = 0;
        const std::map<int, QTransform> visio = visioPlacements(renderSample(c.picture), pageHeight);
        // Ours, page to Visio's picture: points, y down.
        const QTransform toPicture = scene.pageToDevice(kPoints);
        EXPECT_NEAR(scene.paperSize().height() * kPoints, pageHeight, 0.01);
        int compared = 0;
        for (const auto& [id, theirs] : visio) {
            const int index = scene.indexOfId(id);
            ASSERT_GE(index, 0) << c.picture << ": shape " << id;
            const QTransform ours = scene.shapes()[static_cast<std::size_t>(index)].toPage * toPicture;
            for (QPointF local : {QPointF(0, 0), QPointF(1, 0), QPointF(0, 1)}) {
                const QPointF a = ours.map(local), b = theirs.map(local);
                EXPECT_NEAR(a.x(), b.x(), 0.05) << c.picture << ": shape " << id;
                EXPECT_NEAR(a.y(), b.y(), 0.05) << c.picture << ": shape " << id;
            }
            ++compared;
        }
        EXPECT_GE(compared, c.atLeast) << c.picture;
    }
}

TEST(Placement, MembersKnowTheirGroups)
{
    auto app = openDrawing(rendertest::sample("pyvsdx_test10_nested_shapes.vsdx"));
    const render::PageScene scene = render::PageScene::build(pageOf(*app, 1));
    int nested = 0;
    for (const render::SceneShape& s : scene.shapes()) {
        if (s.parent < 0) {
            EXPECT_TRUE(s.groupIds.empty());
            continue;
        }
        const render::SceneShape& group = scene.shapes()[static_cast<std::size_t>(s.parent)];
        ASSERT_FALSE(s.groupIds.empty());
        EXPECT_EQ(s.groupIds.front(), group.id) << "innermost group first";
        EXPECT_EQ(std::vector<int>(s.groupIds.begin() + 1, s.groupIds.end()), group.groupIds);
        if (s.groupIds.size() > 1)
            ++nested;
    }
    EXPECT_GT(nested, 0) << "the drawing nests groups in groups";
}

} // namespace
