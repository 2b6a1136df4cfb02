// Which shape lies under a point: holes are not the shape, a thin line is hit
// within the tolerance, a text box counts, the topmost shape wins, a group's
// member comes with its group.

#include <gtest/gtest.h>

#include "viewer/PageHits.h"

namespace viewer {
namespace {

constexpr double Tolerance = 0.05;

ShapeArea area(int id, int parent, const QRectF& bounds)
{
    ShapeArea a;
    a.id = id;
    a.parent = parent;
    a.bounds = bounds;
    return a;
}

// 1: a frame 0..4 with a hole 1..3; 2: a horizontal line at y 5 from x 0 to
// 4, stroked only; 3: a text without fill at 5..7 x 0..1; group 10 at 5..9 x
// 5..9 drawing nothing itself, members 11 (5..8) and 12 (7..9) above it.
PageHits page()
{
    PageHits hits;
    ShapeArea frame = area(1, 0, QRectF(0, 0, 4, 4));
    frame.fill.addRect(QRectF(0, 0, 4, 4));
    frame.fill.addRect(QRectF(1, 1, 2, 2));
    hits.Add(frame);
    ShapeArea line = area(2, 0, QRectF(0, 5, 4, 0));
    line.outline.moveTo(0, 5);
    line.outline.lineTo(4, 5);
    hits.Add(line);
    ShapeArea text = area(3, 0, QRectF(5, 0, 2, 1));
    text.textBox = QPolygonF(QRectF(5, 0, 2, 1));
    hits.Add(text);
    hits.Add(area(10, 0, QRectF(5, 5, 4, 4)));
    ShapeArea lower = area(11, 10, QRectF(5, 5, 3, 3));
    lower.fill.addRect(lower.bounds);
    hits.Add(lower);
    ShapeArea upper = area(12, 10, QRectF(7, 7, 2, 2));
    upper.fill.addRect(upper.bounds);
    hits.Add(upper);
    return hits;
}

TEST(PageHits, TheChainUnderAPointFromTheTopLevelShapeDown)
{
    const PageHits hits = page();
    struct Case {
        const char* what;
        QPointF point;
        std::vector<int> chain;
    };
    const Case cases[] = {
        {"the frame's solid part", {0.5, 0.5}, {1}},
        {"the frame's hole", {2, 2}, {}},
        {"on the line", {2, 5}, {2}},
        {"beside the line within the tolerance", {2, 5.04}, {2}},
        {"beside the line beyond the tolerance", {2, 5.08}, {}},
        {"past the line's end", {4.1, 5}, {}},
        {"the text box", {6, 0.5}, {3}},
        {"a member alone", {5.5, 5.5}, {10, 11}},
        {"where the members overlap: the upper one", {7.5, 7.5}, {10, 12}},
        {"inside the group's bounds on no member", {8.5, 5.5}, {}},
        {"empty paper", {20, 20}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hits.ChainAt(c.point, Tolerance), c.chain) << c.what;
    }
}

TEST(PageHits, ARectangleTakesTheTopLevelShapesWhollyInsideIt)
{
    const PageHits hits = page();
    EXPECT_EQ(hits.TopLevelWithin(QRectF(-1, -1, 6, 7)), (std::vector<int>{1, 2})) << "the flat line counts";
    EXPECT_EQ(hits.TopLevelWithin(QRectF(4.5, 4.5, 5, 5)), std::vector<int>{10}) << "the group, not its members";
    EXPECT_EQ(hits.TopLevelWithin(QRectF(6, 6, 5, 5)), std::vector<int>{}) << "half inside is outside";
    EXPECT_EQ(hits.ParentOf(12), 10);
    EXPECT_EQ(hits.ParentOf(10), 0);
    EXPECT_EQ(hits.Bounds(11), QRectF(5, 5, 3, 3));
    EXPECT_TRUE(hits.Bounds(99).isNull());
}

} // namespace
} // namespace viewer
