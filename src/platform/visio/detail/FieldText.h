#pragma once

// Text fields as readers see them. Visio keeps each field's current display
// text inside its <fld> element of the shape's Text; readers that never
// evaluate formulas (libvisio, LibreOffice) draw that stored text and ignore
// the Field section. So whenever the values of a shape's fields change, the
// display texts are rewritten, in the instance's own Text.

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/visio/detail/CellAccess.h"

namespace visio::detail {

// Field rows whose cells changed, by shape and row index ("0", "1").
using ChangedFieldRows = std::set<std::pair<pugi::xml_node_struct*, std::string>>;

// For `shape` and its sub-shapes: writes the display text of every field whose
// row is among `changed` into its <fld> element, when it differs from the text
// there. An instance that has no Text of its own first gets a copy of its
// master's. Other fields are left as they are, and so are fields whose value
// has no plain display (a date, an error).
void refreshFieldTexts(const ShapeRef& shape, const ChangedFieldRows& changed);

// The text a reader draws for `shape`: its own Text, else its master's, with
// each field shown by its stored display text; without the line feed that ends
// the stored text. What pending writes change in the shape is recalculated first.
std::string shownText(const ShapeRef& shape);

// The characters of a stored text as an XML reader sees them: CR LF and a
// lone CR as LF (parts are parsed without line-end normalisation, so that
// they save byte for byte), without the line feed that ends the text.
std::string textAsRead(const std::string& raw);
// The same, keeping a last line feed (for a piece of a text).
std::string lineEndsAsRead(const std::string& raw);

// The Text element a reader draws for `shape`: its own, else its master's.
pugi::xml_node shownTextElement(const ShapeRef& shape);
// The characters directly inside an element (a Text, a fld).
std::string elementText(pugi::xml_node element);

} // namespace visio::detail
