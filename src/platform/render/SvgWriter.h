#pragma once

// A scene as an SVG document: one <g id="shapeN"> per shape drawn, members
// inside their groups, paths in points on a page whose y runs down, text as
// SVG text so that it can be searched and selected.

#include <string>

#include "platform/render/SceneDrawing.h"

namespace render {

std::string svgOf(const SceneDrawing& scene);

} // namespace render
