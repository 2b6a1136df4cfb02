#pragma once

// How a shape's fill and line paint: brushes and pens in the shape's own
// coordinates (inches), for painting and for SVG alike.

#include <QBrush>
#include <QPainterPath>
#include <QPen>
#include <QRectF>

#include "platform/render/SceneDrawing.h"

namespace render {

// A fill: a brush over the whole area (a colour or a gradient), and for
// Visio's hatch and dot patterns the marks drawn over it, to be clipped to
// the area.
struct FillPaint {
    QBrush brush;
    QPainterPath marks;        // filled with `markColor`
    QColor markColor;
};

// `box`: the bounding box of the filled area, which gradients span;
// `paperScale`: printed inches to a drawing inch (hatches are spaced on paper).
FillPaint fillPaintOf(const FillStyle& fill, const QRectF& box, double paperScale = 1);
QPen penOf(const LineStyle& line, const QRectF& box);
QGradient gradientOf(const Gradient& gradient, const QRectF& box);
// Visio's dash patterns in units of the line's weight; empty for a solid line.
QList<qreal> dashPatternOf(int pattern, bool roundCap);

} // namespace render
