#pragma once

// The search box: the shapes of a drawing that a text names, page after page.

#include <optional>
#include <string>

#include "platform/visio/Visio.h"

namespace viewer {

// A shape of a drawing: the page (1-based, as Pages counts) and the ID.
struct ShapePlace {
    int page = 0;
    int id = 0;
    bool operator==(const ShapePlace&) const = default;
};

// Whether `text` names `shape`: its ID written out, or a part of its name, of
// its element number (property row 0 of an object or procedure) or of the
// text it shows, without regard to letter case; line breaks in the shown
// text count as blanks. The empty text names nothing.
bool ShapeMatches(const visio::Shape& shape, const std::string& text);

// The shape that follows `after` among those that `text` names: first the
// shapes it names wholly (its ID, or the whole of a name, number or shown
// text), then those it names in part, each in the order of the pages and, on
// each, of the shapes (a group before its members); after the last, the first
// again. With `after` none or no match itself, the first of them. Nothing
// when no shape matches.
std::optional<ShapePlace> FindNextShape(const visio::Document& drawing, const std::string& text,
                                        std::optional<ShapePlace> after);

} // namespace viewer
