#pragma once

// Where the connectors of the entity diagram run: each leaves its entity's
// glued point through a fan shared with the other connectors of that point,
// runs in a lane of the gap left of its entity's column and along a band of
// a channel between the rows, never across an entity, and carries its label
// beside its own line, clear of every other line, label and entity. Among
// the places open to them the connectors take those where their routes
// cross least. Plain geometry in page inches, y upwards; writing the routes
// into the drawing is the caller's.

#include <cstddef>
#include <vector>

namespace diagram {

struct Point {
    double x = 0;
    double y = 0;
};

struct Rect {
    double left = 0;
    double bottom = 0;
    double right = 0;
    double top = 0;

    double Width() const { return right - left; }
    double Height() const { return top - bottom; }
    // True when the open rectangles share area; touching edges do not count.
    bool Overlaps(const Rect& other) const;
    // The smallest rectangle that holds both.
    Rect United(const Rect& other) const;
};

// An entity as drawn: its box and its place in the rows of three.
struct EntityBox {
    Rect box;
    int row = 0;    // 0 is the top row
    int column = 0; // 0 to 2, left to right
};

// A connector to route, between the entities `from` and `to` (indices into
// the boxes; equal for a table that refers to itself), from `begin` to `end`,
// its glued points on the entities' left edges.
struct Link {
    std::size_t from = 0;
    std::size_t to = 0;
    Point begin;
    Point end;
    double labelWidth = 0;
    double labelHeight = 0;
};

enum class LabelAlign { Left, Centre, Right };

struct Route {
    // Begin first, end last. The first and the last step are the spokes of
    // the fans at the glued points, out to the left; every other step is
    // horizontal or vertical.
    std::vector<Point> points;
    Rect label; // where the label stands
    // The side of its place the label's text keeps to, next to its line:
    // the left, or the right when it stands left of its line; centred over
    // a line it stands above.
    LabelAlign labelAlign = LabelAlign::Centre;
};

// One route per link, in the links' order. Connectors that share a gap or a
// channel get lanes and bands of their own in it.
std::vector<Route> RouteLinks(const std::vector<EntityBox>& boxes, const std::vector<Link>& links);

// The rectangle that holds every box, every route and every label.
Rect DiagramBounds(const std::vector<EntityBox>& boxes, const std::vector<Route>& routes);

} // namespace diagram
