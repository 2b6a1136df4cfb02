#pragma once

// A shape's line, fill and shadow as its cells say, with the theme filling
// in the cells whose value is "Themed".

#include "platform/render/SceneDrawing.h"
#include "platform/render/ShapeCells.h"

namespace render {

struct ArrowEnds {
    int beginType = 0, beginSize = 2, endType = 0, endSize = 2;
};

LineStyle lineStyleOf(const ShapeCells& cells);
FillStyle fillStyleOf(const ShapeCells& cells);
// `pageOffset`: the page's shadow offset, for shapes that set none.
ShadowStyle shadowStyleOf(const ShapeCells& cells, QPointF pageOffset);
ArrowEnds arrowEndsOf(const ShapeCells& cells);
double roundingOf(const ShapeCells& cells);

} // namespace render
