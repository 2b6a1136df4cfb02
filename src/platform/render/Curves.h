#pragma once

// Curves of geometry rows as cubic Bézier pieces or samples: circular and
// elliptical arcs through three points, whole ellipses, rational B-splines.

#include <optional>
#include <string>
#include <vector>

#include <QPointF>

#include "platform/render/Geometry.h"

namespace render {

// Appends to `path` the arc of the circle through its end, `through` and `to`,
// from its end to `to` by way of `through`; a line when the three points lie
// on one line.
void appendArcThrough(Subpath& path, QPointF through, QPointF to);

// The same on an ellipse whose major axis makes `angle` (radians) with the x
// axis and is `ratio` times its minor axis.
void appendEllipticalArcThrough(Subpath& path, QPointF through, QPointF to, double angle, double ratio);

// A closed ellipse: centre, and the ends of its two axes.
Subpath ellipseSubpath(QPointF center, QPointF axisEndA, QPointF axisEndB);

// Points along a rational B-spline of `degree` with `knots` (control points
// + degree + 1 of them), `samplesPerSpan` to each span between distinct knots;
// nothing when the data do not make a spline.
std::optional<std::vector<QPointF>> sampleSpline(const std::vector<QPointF>& points,
                                                 const std::vector<double>& weights,
                                                 const std::vector<double>& knots, int degree,
                                                 int samplesPerSpan);

// The numbers of a function's text as cells hold it: "NURBS(1, 3, 0, 0, ...)"
// with `name` "NURBS"; nothing when the text is not that function.
std::optional<std::vector<double>> functionArguments(const std::string& text, const char* name);

} // namespace render
