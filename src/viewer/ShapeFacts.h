#pragma once

// What the data panel shows of a shape, read from the drawing through the
// element model.

#include <optional>
#include <string>
#include <vector>

#include "model/TableDefinition.h"
#include "platform/visio/Visio.h"

namespace viewer {

// A property or user row: what describes it (a property row's label, a user
// row's name) and its value.
struct ShapeRow {
    std::string label;
    std::string value;
};

struct ShapeFacts {
    int id = 0;
    std::string name;
    std::string master; // empty for a shape of no master
    std::string shownText;
    std::vector<ShapeRow> properties;
    std::vector<ShapeRow> userRows;
    // An object's table definition, when its user row 0 holds one.
    std::optional<TTableRec> table;
    // Why the table definition could not be read; empty when it could.
    std::string tableError;
};

// The facts of `shape`. A property row is described by its label, else by its
// name without the section ("Row_1"); its value is the unquoted value of the
// element model. A malformed table definition is told in tableError, never
// raised.
ShapeFacts ReadShapeFacts(const visio::Shape& shape);

// How a field's key kind reads in the panel: "", "PK", "FK", "PK, FK".
std::string KeyKindText(std::uint8_t keyKind);

} // namespace viewer
