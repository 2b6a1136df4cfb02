#pragma once

// A page drawn as the boxes of its shapes, while no page renderer is at hand.

#include <memory>

#include "platform/visio/Visio.h"
#include "viewer/PageArtwork.h"

namespace viewer {

std::shared_ptr<const PageArtwork> MakeBoxArtwork(const visio::Page& page);

} // namespace viewer
