#pragma once

// Builds the scene of a page: walks its shapes in page order (after those of
// its background pages), groups with their members, and resolves for each
// its place, geometry, styles, arrowheads, picture and text.

#include "platform/render/PageScene.h"

namespace render {

class SceneBuilder {
public:
    static PageScene build(const visio::Page& page);
};

} // namespace render
