// The path each kind of geometry row gives, checked at points it must pass
// through and points it must miss; rounding, holes and shortened ends.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/render/Geometry.h"

namespace {

using render::GeometryRow;
using render::Subpath;

// How far `p` lies from the path's lines. Qt flattens curves to a device
// pixel: the path is measured a thousand times larger.
double distanceTo(const QPainterPath& path, QPointF p)
{
    constexpr double scale = 1000;
    p *= scale;
    double best = std::numeric_limits<double>::max();
    for (const QPolygonF& polygon : path.toSubpathPolygons(QTransform::fromScale(scale, scale))) {
        for (int i = 0; i + 1 < polygon.size(); ++i) {
            const QPointF a = polygon[i], b = polygon[i + 1];
            const QPointF ab = b - a;
            const double length2 = QPointF::dotProduct(ab, ab);
            const double t = length2 == 0 ? 0 : std::clamp(QPointF::dotProduct(p - a, ab) / length2, 0.0, 1.0);
            const QPointF nearest = a + ab * t;
            best = std::min(best, std::hypot(p.x() - nearest.x(), p.y() - nearest.y()));
        }
    }
    return best / scale;
}

GeometryRow row(const std::string& type, double x, double y, double a = 0, double b = 0, double c = 0, double d = 0,
                const std::string& e = "")
{
    return GeometryRow{type, x, y, a, b, c, d, e};
}

const QSizeF kSize(2, 1);
const QRectF kClip(-5, -5, 10, 10);

struct RowCase {
    const char* what;
    std::vector<GeometryRow> rows;
    std::vector<QPointF> on;     // within 0.01 of the path
    std::vector<QPointF> off;    // farther than 0.1
};

TEST(GeometryRows, EachRowTypeGivesItsPath)
{
    const RowCase cases[] = {
        {"MoveTo and LineTo", {row("MoveTo", 0, 0), row("LineTo", 2, 0), row("LineTo", 2, 1), row("LineTo", 0, 0)},
         {{1, 0}, {2, 0.5}, {1, 0.5}}, {{1, 1}, {0, 1}}},
        {"relative moves and lines take fractions of the size",
         {row("RelMoveTo", 0, 0), row("RelLineTo", 1, 0), row("RelLineTo", 1, 1)}, {{2, 0.5}, {1, 0}}, {{1, 1}}},
        {"ArcTo bows to the right of its way", {row("MoveTo", 0, 0), row("ArcTo", 2, 0, 1)},
         {{0, 0}, {1, -1}, {2, 0}}, {{1, 1}}},
        {"ArcTo with a negative bow bows left", {row("MoveTo", 0, 0), row("ArcTo", 2, 0, -0.5)},
         {{1, 0.5}, {2, 0}}, {{1, -0.5}}},
        {"EllipticalArcTo through its control point",
         {row("MoveTo", 0, 0), row("EllipticalArcTo", 2, 0, 1, 0.5, 0, 2)},
         {{1, 0.5}, {1 - std::sqrt(0.5), 0.5 * std::sqrt(0.5)}}, {{1, 1}}},
        {"RelEllipticalArcTo", {row("RelMoveTo", 0, 0), row("RelEllipticalArcTo", 1, 0, 0.5, 0.5, 0, 2)},
         {{1, 0.5}, {2, 0}}, {{1, 1}}},
        {"Ellipse by its centre and axis ends", {row("Ellipse", 1, 0.5, 2, 0.5, 1, 1)},
         {{2, 0.5}, {1, 1}, {0, 0.5}, {1, 0}}, {{1, 0.5}}},
        {"NURBSTo of a cubic Bezier, absolute data",
         {row("MoveTo", 0, 0), row("NURBSTo", 2, 0, 0, 1, 0, 1, "NURBS(1, 3, 1, 1, 0,1,0,1, 2,1,0,1)")},
         {{1, 0.75}, {2, 0}}, {{1, 0}}},
        {"NURBSTo with data relative to the size",
         {row("MoveTo", 0, 0), row("NURBSTo", 2, 0, 0, 1, 0, 1, "NURBS(1, 3, 0, 0, 0,1,0,1, 1,1,0,1)")},
         {{1, 0.75}}, {{1, 0}}},
        {"NURBSTo with data that make no spline is a line",
         {row("MoveTo", 0, 0), row("NURBSTo", 2, 0, 0, 1, 0, 1, "NURBS(1, 3, 0")}, {{1, 0}}, {{1, 0.75}}},
        {"PolylineTo through its POLYLINE points",
         {row("MoveTo", 0, 0), row("PolylineTo", 2, 0, 0, 0, 0, 0, "POLYLINE(0, 0, 0.5,1, 1,1)")},
         {{0.5, 0.5}, {1.5, 1}, {2, 0.5}}, {{1, 0}}},
        {"SplineStart and SplineKnot from the current point",
         {row("MoveTo", 0, 0), row("SplineStart", 1, 1, 0, 0, 1, 2), row("SplineKnot", 2, 0, 1)},
         {{0, 0}, {1, 0.5}, {2, 0}}, {{1, 1}}},
        {"InfiniteLine across the clip", {row("InfiniteLine", 0, 0, 1, 1)}, {{4, 4}, {-4, -4}}, {{1, 0}}},
        {"RelCubBezTo", {row("RelMoveTo", 0, 0), row("RelCubBezTo", 1, 0, 0, 1, 1, 1)}, {{1, 0.75}}, {{1, 0}}},
        {"RelQuadBezTo", {row("RelMoveTo", 0, 0), row("RelQuadBezTo", 1, 0, 0.5, 1)}, {{1, 0.5}}, {{1, 1}}},
        {"a drawing row without a MoveTo starts at the origin", {row("LineTo", 2, 0)}, {{0, 0}, {1, 0}}, {{2, 1}}},
    };
    for (const RowCase& c : cases) {
        const QPainterPath path = render::painterPathOf(render::subpathsOfRows(c.rows, kSize, kClip));
        for (QPointF p : c.on)
            EXPECT_LT(distanceTo(path, p), 0.01) << c.what << " misses " << p.x() << "," << p.y();
        for (QPointF p : c.off)
            EXPECT_GT(distanceTo(path, p), 0.1) << c.what << " passes " << p.x() << "," << p.y();
    }
}

TEST(GeometryRows, OnlyPathsThatEndWhereTheyStartAreClosed)
{
    const std::vector<Subpath> open =
        render::subpathsOfRows({row("MoveTo", 0, 0), row("LineTo", 2, 0), row("LineTo", 2, 1)}, kSize, kClip);
    ASSERT_EQ(open.size(), 1u);
    EXPECT_FALSE(open[0].closed);
    EXPECT_EQ(open[0].startDirection(), QPointF(1, 0));
    EXPECT_EQ(open[0].endDirection(), QPointF(0, 1));
    const std::vector<Subpath> two = render::subpathsOfRows(
        {row("MoveTo", 0, 0), row("LineTo", 1, 0), row("LineTo", 0, 0), row("Ellipse", 1, 1, 2, 1, 1, 2)}, kSize,
        kClip);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_TRUE(two[0].closed);
    EXPECT_TRUE(two[1].closed);
}

TEST(GeometryRows, HolesAreLeftOutOfTheFill)
{
    const std::vector<Subpath> square = render::subpathsOfRows(
        {row("MoveTo", 0, 0), row("LineTo", 4, 0), row("LineTo", 4, 4), row("LineTo", 0, 4), row("LineTo", 0, 0),
         row("MoveTo", 1, 1), row("LineTo", 3, 1), row("LineTo", 3, 3), row("LineTo", 1, 3), row("LineTo", 1, 1)},
        kSize, kClip);
    const QPainterPath path = render::painterPathOf(square);
    EXPECT_TRUE(path.contains(QPointF(0.5, 0.5)));
    EXPECT_FALSE(path.contains(QPointF(2, 2))) << "the inner square is a hole";
}

TEST(GeometryRows, RoundingTurnsCornersIntoArcsOfItsRadius)
{
    std::vector<Subpath> square = render::subpathsOfRows(
        {row("MoveTo", 0, 0), row("LineTo", 2, 0), row("LineTo", 2, 2), row("LineTo", 0, 2), row("LineTo", 0, 0)},
        kSize, kClip);
    render::roundCorners(square[0], 0.5);
    const QPainterPath path = render::painterPathOf(square);
    EXPECT_GT(distanceTo(path, QPointF(2, 0)), 0.1) << "the corner is cut";
    EXPECT_LT(distanceTo(path, QPointF(1, 0)), 0.01);
    EXPECT_LT(distanceTo(path, QPointF(1.5 + 0.5 * std::sqrt(0.5), 0.5 - 0.5 * std::sqrt(0.5))), 0.01);
    EXPECT_TRUE(path.contains(QPointF(1, 1)));

    // A corner between short pieces rounds only as far as they reach.
    std::vector<Subpath> narrow =
        render::subpathsOfRows({row("MoveTo", 0, 0), row("LineTo", 0.2, 0), row("LineTo", 0.2, 2)}, kSize, kClip);
    render::roundCorners(narrow[0], 1);
    EXPECT_LT(distanceTo(render::painterPathOf(narrow), QPointF(0, 0)), 0.01);
    EXPECT_LT(distanceTo(render::painterPathOf(narrow), QPointF(0.2, 2)), 0.01);
}

TEST(GeometryRows, EndsAreShortenedAlongLinesAndCurves)
{
    std::vector<Subpath> line = render::subpathsOfRows({row("MoveTo", 0, 0), row("LineTo", 2, 0)}, kSize, kClip);
    render::trimEnd(line[0], 0.5);
    render::trimStart(line[0], 0.25);
    EXPECT_EQ(line[0].start, QPointF(0.25, 0));
    EXPECT_EQ(line[0].end(), QPointF(1.5, 0));

    std::vector<Subpath> arc = render::subpathsOfRows({row("MoveTo", 0, 0), row("ArcTo", 2, 0, 1)}, kSize, kClip);
    const QPointF before = arc[0].end();
    render::trimEnd(arc[0], 0.3);
    const QPointF after = arc[0].end();
    EXPECT_NEAR(std::hypot(after.x() - before.x(), after.y() - before.y()), 0.3, 0.02);
    EXPECT_LT(distanceTo(render::painterPathOf(render::subpathsOfRows(
                             {row("MoveTo", 0, 0), row("ArcTo", 2, 0, 1)}, kSize, kClip)),
                         after),
              0.01)
        << "the shortened curve keeps to the arc";
}

} // namespace
