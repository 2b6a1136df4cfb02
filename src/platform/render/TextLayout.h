#pragma once

// A shape's text laid out in its text block: the block's place (TxtPinX...
// TxtAngle), margins, vertical alignment and background; each paragraph with
// its Paragraph row (alignment, indents, spacing, bullet) and its runs with
// their Character rows (font, size, style, colour, case, position); words
// wrapped within the block, line breaks kept. Text is never mirrored: a
// flipped shape's text block moves with the flip but reads as before.

#include <memory>

#include <QSizeF>

#include "platform/render/SceneDrawing.h"
#include "platform/render/ShapeCells.h"

namespace render {

// The text of the shape `cells` reads, in a shape of `size` (inches) that is
// flipped as `flipX`, `flipY` say (its own flips and its groups'); nothing
// when the shape shows no text.
std::shared_ptr<const TextDrawing> layoutText(const ShapeCells& cells, QSizeF size, bool flipX, bool flipY);

} // namespace render
