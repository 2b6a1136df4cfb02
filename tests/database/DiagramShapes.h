#pragma once

// What the engine reads of an entity diagram's shapes, in page inches: an
// entity's box, a connector's route and the place of its label.

#include <vector>

#include "database/EntityRoutes.h"
#include "platform/visio/Visio.h"

namespace dbtest {

// A connection point of a top-level shape in page coordinates.
diagram::Point ConnectionPoint(const visio::Shape& shape, int row);

// An entity's box on its page.
diagram::Rect BoxOf(const visio::Shape& shape);

// The route a connector keeps in its first geometry section, in page
// coordinates: its rows are relative to its begin point.
std::vector<diagram::Point> RouteOf(const visio::Shape& connector);

// The rectangle the label's text block takes on the page.
diagram::Rect LabelOf(const visio::Shape& connector);

// True when the horizontal or vertical segment passes through the inside of
// the box (running along its edge or ending on it does not count).
bool Crosses(diagram::Point a, diagram::Point b, const diagram::Rect& box);

} // namespace dbtest
