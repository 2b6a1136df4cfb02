#include "ExampleDrawing.h"

#include <gtest/gtest.h>

#include <cmath>

#include "model/ElementRows.h"
#include "model/Utils.h"

namespace viewertest {

namespace {

constexpr double MillimetresPerInch = 25.4;

bool isConnector(const visio::Shape& shape)
{
    return shape.Name().find("connector") != std::string::npos;
}

double cell(const visio::Shape& shape, const char* name)
{
    return shape.Cells(name).ResultIU();
}

// A vertex of the shape's first geometry section on the page, in inches.
QPointF vertexOnPage(const visio::Shape& shape, int row)
{
    const double x = shape.CellsSRC(visio::visSectionFirstComponent, row, 0).ResultIU() - cell(shape, "LocPinX");
    const double y = shape.CellsSRC(visio::visSectionFirstComponent, row, 1).ResultIU() - cell(shape, "LocPinY");
    const double angle = cell(shape, "Angle");
    return QPointF(cell(shape, "PinX") + x * std::cos(angle) - y * std::sin(angle),
                   cell(shape, "PinY") + x * std::sin(angle) + y * std::cos(angle));
}

// The middle of the longest segment of a connector's line, where no shape it
// joins covers it.
QPointF connectorMiddle(const visio::Shape& shape)
{
    QPointF best;
    double longest = -1;
    QPointF previous = vertexOnPage(shape, 1);
    for (int row = 2; shape.CellsSRCExists(visio::visSectionFirstComponent, row, 0, 0) != 0; ++row) {
        const QPointF next = vertexOnPage(shape, row);
        const QPointF step = next - previous;
        const double length = std::hypot(step.x(), step.y());
        if (length > longest) {
            longest = length;
            best = (previous + next) / 2;
        }
        previous = next;
    }
    return best;
}

std::string nameRowOf(const visio::Shape& shape)
{
    switch (ElementKindOf(shape)) {
    case ElementKindObject:
        return ReadProperty(shape, ObjectRow::Name);
    case ElementKindProcedure:
        return ReadProperty(shape, ProcedureRow::Name);
    default:
        return "";
    }
}

} // namespace

std::unique_ptr<visio::Application> OpenSession(const std::string& path, int page)
{
    visio::SessionOptions options;
    options.drawingPath = path;
    options.page = std::to_string(page);
    options.stencilFolders = {KALEMAR_STENCIL_DIR};
    return std::make_unique<visio::Application>(options);
}

visio::Shape FindElement(const visio::Page& page, const std::string& name)
{
    const visio::Shapes shapes = page.GetShapes();
    for (int index = 1; index <= shapes.Count(); ++index) {
        const visio::Shape shape = shapes.Item(index);
        const bool fits = name == "Frame"       ? shape.Name().find("Frame") != std::string::npos
                          : name == "Connector" ? isConnector(shape)
                                                : nameRowOf(shape) == name;
        if (fits) {
            return shape;
        }
    }
    ADD_FAILURE() << "page '" << page.Name() << "' has no shape '" << name << "'";
    return visio::Shape();
}

QPointF PointToClick(const visio::Shape& shape)
{
    if (isConnector(shape)) {
        return connectorMiddle(shape) * MillimetresPerInch;
    }
    if (shape.Name().find("Frame") != std::string::npos) {
        // A frame is an outline around what it frames: half a millimetre
        // inside its left edge, which a click hits within its tolerance.
        const double left = cell(shape, "PinX") - cell(shape, "LocPinX");
        return QPointF(left * MillimetresPerInch + 0.5, cell(shape, "PinY") * MillimetresPerInch);
    }
    return QPointF(shape.Cells("PinX").ResultIU(), shape.Cells("PinY").ResultIU()) * MillimetresPerInch;
}

} // namespace viewertest
