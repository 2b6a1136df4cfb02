#include "database/EntityDiagramPage.h"

#include <string>

#include "database/EntityRoutes.h"
#include "platform/visio/ConnectorPath.h"

namespace {

constexpr int EntitiesPerRow = 3;
constexpr double MmPerInch = 25.4;
// The connectors' labels are set in 8 pt; a character is taken as 0.6 of the
// size wide, which errs towards room to spare, and the text block gets its
// margins on top.
constexpr double LabelSizeInches = 8.0 / 72;
constexpr double LabelCharacterWidth = 0.6 * LabelSizeInches;
constexpr double LabelMarginsWidth = 0.15;
constexpr double LabelHeight = 1.2 * LabelSizeInches + 0.08;

double cell(const visio::Shape& shape, const char* name)
{
    return shape.Cells(name).ResultIU();
}

std::size_t characterCount(const std::string& utf8)
{
    std::size_t count = 0;
    for (unsigned char c : utf8)
        count += (c & 0xC0) != 0x80 ? 1 : 0;
    return count;
}

diagram::EntityBox boxOf(const visio::Shape& entity, std::size_t index)
{
    const double left = cell(entity, "PinX") - cell(entity, "LocPinX");
    const double bottom = cell(entity, "PinY") - cell(entity, "LocPinY");
    diagram::EntityBox box;
    box.box = {left, bottom, left + cell(entity, "Width"), bottom + cell(entity, "Height")};
    box.row = static_cast<int>(index / EntitiesPerRow);
    box.column = static_cast<int>(index % EntitiesPerRow);
    return box;
}

diagram::Link linkOf(const TDrawnConnector& drawn)
{
    diagram::Link link;
    link.from = drawn.From;
    link.to = drawn.To;
    link.begin = {cell(drawn.Connector, "BeginX"), cell(drawn.Connector, "BeginY")};
    link.end = {cell(drawn.Connector, "EndX"), cell(drawn.Connector, "EndY")};
    link.labelWidth = LabelMarginsWidth + LabelCharacterWidth * static_cast<double>(characterCount(drawn.Connector.Text()));
    link.labelHeight = LabelHeight;
    return link;
}

const char* horizontalAlignment(diagram::LabelAlign align)
{
    switch (align) {
    case diagram::LabelAlign::Left:
        return "0";
    case diagram::LabelAlign::Right:
        return "2";
    case diagram::LabelAlign::Centre:
        break;
    }
    return "1";
}

// The route becomes the connector's path; the label's text block is placed
// and sized to stand where the route left room for it.
void writeRoute(const visio::Shape& connector, const diagram::Route& route)
{
    std::vector<visio::PathPoint> path;
    for (const diagram::Point& p : route.points)
        path.push_back({p.x, p.y});
    visio::SetConnectorPath(connector, path);
    const diagram::Point origin = route.points.front();
    const diagram::Rect& label = route.label;
    // Lines that cross a label pass behind its white ground, as Visio draws
    // its connectors' labels.
    connector.Cells("TextBkgnd").SetFormulaU("2");
    connector.Cells("TxtWidth").SetFormulaU(visio::MillimetreFormula(label.Width()));
    connector.Cells("TxtHeight").SetFormulaU(visio::MillimetreFormula(label.Height()));
    connector.Cells("TxtPinX").SetFormulaU(visio::MillimetreFormula((label.left + label.right) / 2 - origin.x));
    connector.Cells("TxtPinY").SetFormulaU(visio::MillimetreFormula((label.bottom + label.top) / 2 - origin.y));
    // The label's width is reckoned generously, so its text keeps to the
    // side next to its line.
    connector.CellsSRC(visio::visSectionParagraph, 0, 6).SetFormulaU(horizontalAlignment(route.labelAlign));
}

void moveBy(const visio::Shape& entity, double dx, double dy)
{
    const double x = cell(entity, "PinX");
    const double y = cell(entity, "PinY");
    entity.Cells("PinX").SetFormulaU(visio::MillimetreFormula(x + dx));
    entity.Cells("PinY").SetFormulaU(visio::MillimetreFormula(y + dy));
}

} // namespace

void FitEntityDiagram(const visio::Page& page, const std::vector<visio::Shape>& entities,
                      const std::vector<TDrawnConnector>& connectors)
{
    if (entities.empty())
        return;
    std::vector<diagram::EntityBox> boxes;
    for (std::size_t i = 0; i < entities.size(); ++i)
        boxes.push_back(boxOf(entities[i], i));
    std::vector<diagram::Link> links;
    for (const TDrawnConnector& drawn : connectors)
        links.push_back(linkOf(drawn));
    const std::vector<diagram::Route> routes = diagram::RouteLinks(boxes, links);
    for (std::size_t i = 0; i < connectors.size(); ++i)
        writeRoute(connectors[i].Connector, routes[i]);

    const diagram::Rect bounds = diagram::DiagramBounds(boxes, routes);
    const double margin = DiagramMarginMm / MmPerInch;
    const visio::Shape sheet = page.PageSheet();
    const double width = bounds.Width() + 2 * margin;
    const double height = bounds.Height() + 2 * margin;
    sheet.Cells("PageWidth").SetFormulaU(visio::MillimetreFormula(width));
    sheet.Cells("PageHeight").SetFormulaU(visio::MillimetreFormula(height));
    sheet.Cells("PrintPageOrientation").SetFormulaU(width > height ? "2" : "1"); // landscape, portrait
    // The connectors follow the entities they are glued to; their routes are
    // kept relative to their begin points, which move as much as their ends.
    for (const visio::Shape& entity : entities)
        moveBy(entity, margin - bounds.left, margin - bounds.bottom);
}
