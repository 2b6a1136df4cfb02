#include "viewer/ShapeFacts.h"

#include "model/Utils.h"

namespace viewer {

namespace {

// Visio's columns of the property section (label) and of the user section.
constexpr int PropertyLabelColumn = 2;
constexpr int ValueColumn = 0;

// "Prop.Row_1" -> "Row_1".
std::string rowName(const visio::Cell& value)
{
    const std::string name = value.Name();
    const std::size_t dot = name.find('.');
    return dot == std::string::npos ? name : name.substr(dot + 1);
}

std::string labelOf(const visio::Shape& shape, int row, const visio::Cell& value)
{
    if (shape.CellsSRCExists(PropertySection, row, PropertyLabelColumn, 0) != 0) {
        const std::string label = StripQuotes(shape.CellsSRC(PropertySection, row, PropertyLabelColumn).FormulaU());
        if (!label.empty()) {
            return label;
        }
    }
    return rowName(value);
}

std::vector<ShapeRow> propertyRows(const visio::Shape& shape)
{
    std::vector<ShapeRow> rows;
    for (int row = 0; shape.CellsSRCExists(PropertySection, row, ValueColumn, 0) != 0; ++row) {
        const visio::Cell value = shape.CellsSRC(PropertySection, row, ValueColumn);
        rows.push_back({labelOf(shape, row, value), ReadProperty(shape, row)});
    }
    return rows;
}

std::vector<ShapeRow> userRows(const visio::Shape& shape)
{
    std::vector<ShapeRow> rows;
    for (int row = 0; shape.CellsSRCExists(UserSection, row, ValueColumn, 0) != 0; ++row) {
        const visio::Cell value = shape.CellsSRC(UserSection, row, ValueColumn);
        rows.push_back({rowName(value), StripQuotes(value.FormulaU())});
    }
    return rows;
}

void readTable(const visio::Shape& shape, ShapeFacts& facts)
{
    if (ElementKindOf(shape) != ElementKindObject || shape.CellsSRCExists(UserSection, 0, ValueColumn, 0) == 0) {
        return;
    }
    TTableRec table;
    try {
        ReadTableDefinition(shape, table);
    } catch (const std::exception& error) {
        facts.tableError = error.what();
        return;
    }
    if (!table.Name.empty() || !table.Fields.empty()) {
        facts.table = std::move(table);
    }
}

} // namespace

ShapeFacts ReadShapeFacts(const visio::Shape& shape)
{
    ShapeFacts facts;
    facts.id = shape.ID();
    facts.name = shape.Name();
    if (const visio::Master master = shape.GetMaster()) {
        facts.master = master.Name();
    }
    facts.shownText = shape.ShownText();
    facts.properties = propertyRows(shape);
    facts.userRows = userRows(shape);
    readTable(shape, facts);
    return facts;
}

std::string KeyKindText(std::uint8_t keyKind)
{
    switch (keyKind) {
    case 1:
        return "PK";
    case 2:
        return "FK";
    case 3:
        return "PK, FK";
    default:
        return "";
    }
}

} // namespace viewer
