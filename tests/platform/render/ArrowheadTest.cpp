// Arrowheads: their sizes as Visio draws them, their shapes, and where they
// stand at a line's end.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/Arrowheads.h"

namespace {

constexpr double kPoint = 1.0 / 72;

TEST(Arrowheads, UnitsGrowWithTheSizeAndTheLineWeight)
{
    // Visio's own pictures of heads of each size on a 1.584 pt line: a unit
    // of 3.02, 3.38, 4.10, 4.82, 5.54 and 10.58 points; size 2 on a 3 pt line 5.52.
    const struct {
        int size;
        double weight, unit;
    } cases[] = {{0, 1.584, 3.024}, {1, 1.584, 3.384}, {2, 1.584, 4.104}, {3, 1.584, 4.824},
                 {4, 1.584, 5.544}, {5, 1.584, 10.584}, {2, 3, 5.52}};
    for (const auto& c : cases)
        EXPECT_NEAR(render::arrowheadUnit(c.size, c.weight * kPoint) / kPoint, c.unit, 0.01) << "size " << c.size;
    EXPECT_LT(render::arrowheadUnit(5, 0), render::arrowheadUnit(6, 0));
    // On a page drawn at half scale a printed unit is two drawing units.
    EXPECT_DOUBLE_EQ(render::arrowheadUnit(2, 0, 0.5), 2 * render::arrowheadUnit(2, 0, 1));
}

TEST(Arrowheads, HeadsStandAtTheTipAndReachBackAlongTheLine)
{
    const double unit = render::arrowheadUnit(2, 0);
    const struct {
        int type;
        bool filled;
        double length;     // units back from the tip
        double setback;    // units the line gives up
    } cases[] = {
        {1, false, 1, 0},  {2, true, 1, 1},    {3, false, 2, 0},   {4, true, 2, 2},   {10, true, 0.75, 0.75},
        {11, true, 0.75, 0.75}, {13, true, 3, 3}, {14, false, 3, 3}, {20, false, 0.75, 0.75}, {22, false, 4.5, 4.5},
    };
    for (const auto& c : cases) {
        // A line arriving at (5, 5) going up.
        const std::optional<render::PlacedArrowhead> head = render::arrowheadAt(c.type, 2, 0, {5, 5}, {0, 1});
        ASSERT_TRUE(head) << c.type;
        EXPECT_EQ(head->filled, c.filled) << c.type;
        EXPECT_NEAR(head->setback / unit, c.setback, 1e-9) << c.type;
        const QRectF box = head->path.boundingRect();
        EXPECT_NEAR(box.top(), 5 - c.length * unit, 0.01 * unit) << c.type << " reaches back along the line";
        EXPECT_NEAR(box.center().x(), 5, 0.01 * unit) << c.type << " stands on the line";
    }
    EXPECT_FALSE(render::arrowheadAt(0, 2, 0, {0, 0}, {1, 0})) << "type 0 is no head";
    for (int type = 1; type <= 45; ++type)
        EXPECT_TRUE(render::arrowheadAt(type, 2, 0, {0, 0}, {1, 0})) << "every type draws something: " << type;
}

TEST(Arrowheads, ATriangleTurnsWithTheLine)
{
    const double unit = render::arrowheadUnit(3, 0.01);
    const std::optional<render::PlacedArrowhead> head =
        render::arrowheadAt(4, 3, 0.01, {0, 0}, {std::sqrt(0.5), std::sqrt(0.5)});
    ASSERT_TRUE(head);
    // The tip, and the back corners two units back and one to each side.
    const QPointF back = QPointF(-std::sqrt(0.5), -std::sqrt(0.5)) * 2 * unit;
    const QPointF side = QPointF(std::sqrt(0.5), -std::sqrt(0.5)) * unit;
    for (QPointF corner : {QPointF(0, 0), back + side, back - side})
        EXPECT_TRUE(head->path.boundingRect().adjusted(-1e-9, -1e-9, 1e-9, 1e-9).contains(corner));
    EXPECT_TRUE(head->path.contains(back * 0.5));
}

} // namespace
