#pragma once

// Arrowheads at the ends of a line: Visio's types (1-45) and sizes (0 very
// small to 6 colossal). A head is drawn in units that grow with its size and
// with the line's weight; filled heads stand in front of the line, which is
// shortened by their length (the setback) so that its cap does not show.

#include <optional>

#include <QPainterPath>
#include <QPointF>

namespace render {

struct PlacedArrowhead {
    QPainterPath path;     // in the line's coordinates
    bool filled = false;   // filled with the line's colour, else drawn with its pen
    double setback = 0;    // how much of the line the head covers, inches
};

// The head of `type` and `size` for a line of `weight` (inches) ending at
// `tip` and arriving along `direction` (a unit vector pointing out of the
// line's end); nothing for type 0. `paperScale`: printed inches to a drawing
// inch (heads are sized on paper), `weight` in drawing inches.
std::optional<PlacedArrowhead> arrowheadAt(int type, int size, double weight, QPointF tip, QPointF direction,
                                           double paperScale = 1);

// The length of one unit of a head's drawing, drawing inches.
double arrowheadUnit(int size, double weight, double paperScale = 1);

} // namespace render
