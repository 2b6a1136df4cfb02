#pragma once

// The paths of a shape's geometry sections, in the shape's own coordinates
// (inches from its lower left corner, y up), from the rows' values: MoveTo,
// LineTo, ArcTo, EllipticalArcTo, NURBSTo with its NURBS() data, PolylineTo
// with POLYLINE(), SplineStart and SplineKnot, Ellipse, InfiniteLine, and the
// relative rows RelMoveTo, RelLineTo, RelCubBezTo, RelQuadBezTo and
// RelEllipticalArcTo, whose coordinates are fractions of the shape's size.
// Curves become cubic Bézier pieces (NURBS and splines are sampled).

#include <string>
#include <vector>

#include <QPainterPath>
#include <QPointF>
#include <QRectF>

namespace render {

// One row of a geometry section: its type and the values of its cells (a
// cell the row does not have reads 0; E holds NURBS() or POLYLINE() text).
struct GeometryRow {
    std::string type;
    double x = 0, y = 0, a = 0, b = 0, c = 0, d = 0;
    std::string e;
};

// A piece of a subpath: a straight line, or a cubic Bézier curve with its
// two control points, to `to`.
struct Segment {
    bool cubic = false;
    QPointF c1, c2, to;
};

struct Subpath {
    QPointF start;
    std::vector<Segment> segments;
    bool closed = false;      // it ends where it starts (only closed subpaths are filled)

    QPointF end() const { return segments.empty() ? start : segments.back().to; }
    // The direction the subpath leaves its start, and arrives at its end; a
    // null point for a subpath that goes nowhere.
    QPointF startDirection() const;
    QPointF endDirection() const;
};

// The subpaths of one geometry section. `size` is the shape's width and
// height (for relative rows and relative NURBS and POLYLINE data);
// `infiniteLineClip` is the rectangle an InfiniteLine is drawn across.
std::vector<Subpath> subpathsOfRows(const std::vector<GeometryRow>& rows, const QSizeF& size,
                                    const QRectF& infiniteLineClip);

// Rounds the corners between straight pieces with arcs of `radius` (the
// Rounding cell), as far as the pieces are long enough.
void roundCorners(Subpath& subpath, double radius);

// Shortens a subpath by `distance` at its start or its end (the line stops
// where a filled arrowhead begins).
void trimStart(Subpath& subpath, double distance);
void trimEnd(Subpath& subpath, double distance);

QPainterPath painterPathOf(const std::vector<Subpath>& subpaths);

} // namespace render
