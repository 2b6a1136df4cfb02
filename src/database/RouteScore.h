#pragma once

// How well the routes of the entity diagram read: where two routes cross,
// which labels cannot stand clear of every line, box and other label, and
// how long the lines run. The search keeps the layout that scores least.

#include <vector>

#include "database/RouteLayout.h"

namespace diagram {

struct Score {
    int labelsInTheWay = 0; // labels that cover a line, a box or another label
    int overfull = 0;       // bands more than their channels hold
    int crossings = 0;      // points where two routes cross or run on each other
    double length = 0;      // of all routes, in inches

    // A label in the way or a squeezed channel weighs more than any
    // crossing, and a crossing more than a long way round.
    double Total() const;
};

// Gives each route the first of its label places that is in nobody's way
// (the least crowded when none is), in the links' order, and scores the
// whole.
Score PlaceLabelsAndScore(const Layout& layout, std::vector<Placed>& placed);

// The number of points where segments of two different routes meet, apart
// from the entity points both are glued to.
int CountCrossings(const std::vector<Route>& routes);

// True when the segment from `a` to `b` passes through the inside of `r`
// (running along its edge or touching a corner does not count).
bool SegmentEnters(Point a, Point b, const Rect& r);

} // namespace diagram
