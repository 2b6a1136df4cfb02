#pragma once

// Which shape of a page lies under a point: the areas each shape covers, in
// page coordinates (inches, y up from the page's lower left corner), in the
// order the page paints them.

#include <QPainterPath>
#include <QPolygonF>
#include <QRectF>

#include <unordered_map>
#include <vector>

namespace viewer {

// What one shape covers. A group's own area is what it draws itself; its
// members are shapes of their own.
struct ShapeArea {
    int id = 0;
    int parent = 0;         // the group it belongs to; 0 on the page itself
    QPainterPath fill;      // the filled area; holes (odd-even) are not the shape
    QPainterPath outline;   // the lines it strokes, hit within a tolerance
    QPolygonF textBox;      // where its text stands; empty when it shows none
    QRectF bounds;          // everything it draws, its members' too
};

class PageHits {
public:
    // Appends a shape painted after those added before (a group before its
    // members); its parent, when it has one, is added already.
    void Add(ShapeArea area);
    bool Empty() const { return areas_.empty(); }

    // The shapes under `point`, from the top-level shape down to the
    // topmost shape whose fill, text box or outline (within `tolerance`) is
    // there; empty on empty paper.
    std::vector<int> ChainAt(QPointF point, double tolerance) const;
    // The top-level shapes that lie wholly within `rectangle`, in page order.
    std::vector<int> TopLevelWithin(const QRectF& rectangle) const;
    // The shape's bounds; empty for an unknown ID.
    QRectF Bounds(int id) const;
    // The group of a shape; 0 for a top-level or unknown shape.
    int ParentOf(int id) const;

private:
    bool covers(const ShapeArea& area, QPointF point, double tolerance) const;
    std::vector<ShapeArea> areas_;
    std::unordered_map<int, std::size_t> byId_;
};

} // namespace viewer
