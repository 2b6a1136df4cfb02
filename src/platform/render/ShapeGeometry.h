#pragma once

// A shape's geometry sections as paths to fill and to stroke, with the
// arrowheads at the ends of its open lines.

#include <vector>

#include <QPainterPath>
#include <QRectF>
#include <QSizeF>

#include "platform/render/SceneDrawing.h"
#include "platform/render/ShapeCells.h"

namespace render {

struct ShapeGeometry {
    QPainterPath fill;     // closed subpaths of sections that are filled, shape coordinates
    QPainterPath line;     // subpaths of sections that are stroked
    std::vector<Arrowhead> arrowheads;
};

// `size`: the shape's width and height; `clip`: where an infinite line is
// drawn across, in shape coordinates; `line`: the shape's line, whose weight
// sizes the arrowheads (none when it is not drawn).
ShapeGeometry geometryOf(const ShapeCells& cells, QSizeF size, const QRectF& clip, const LineStyle& line);

} // namespace render
