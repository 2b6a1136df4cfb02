#include "DiagramShapes.h"

#include <algorithm>

namespace dbtest {

diagram::Point ConnectionPoint(const visio::Shape& shape, int row)
{
    const double left = shape.Cells("PinX").ResultIU() - shape.Cells("LocPinX").ResultIU();
    const double bottom = shape.Cells("PinY").ResultIU() - shape.Cells("LocPinY").ResultIU();
    return {left + shape.CellsSRC(visio::visSectionConnectionPts, row, 0).ResultIU(),
            bottom + shape.CellsSRC(visio::visSectionConnectionPts, row, 1).ResultIU()};
}

diagram::Rect BoxOf(const visio::Shape& shape)
{
    const double left = shape.Cells("PinX").ResultIU() - shape.Cells("LocPinX").ResultIU();
    const double bottom = shape.Cells("PinY").ResultIU() - shape.Cells("LocPinY").ResultIU();
    return {left, bottom, left + shape.Cells("Width").ResultIU(), bottom + shape.Cells("Height").ResultIU()};
}

std::vector<diagram::Point> RouteOf(const visio::Shape& connector)
{
    const int geometry = visio::visSectionFirstComponent;
    const diagram::Point begin{connector.Cells("BeginX").ResultIU(), connector.Cells("BeginY").ResultIU()};
    std::vector<diagram::Point> points;
    for (int row = 1; connector.CellsSRCExists(geometry, row, 0, 0) != 0; ++row)
        points.push_back({begin.x + connector.CellsSRC(geometry, row, 0).ResultIU(),
                          begin.y + connector.CellsSRC(geometry, row, 1).ResultIU()});
    return points;
}

diagram::Rect LabelOf(const visio::Shape& connector)
{
    const double x = connector.Cells("BeginX").ResultIU() + connector.Cells("TxtPinX").ResultIU();
    const double y = connector.Cells("BeginY").ResultIU() + connector.Cells("TxtPinY").ResultIU();
    const double w = connector.Cells("TxtWidth").ResultIU() / 2;
    const double h = connector.Cells("TxtHeight").ResultIU() / 2;
    return {x - w, y - h, x + w, y + h};
}

bool Crosses(diagram::Point a, diagram::Point b, const diagram::Rect& box)
{
    constexpr double e = 1e-9;
    const double left = std::min(a.x, b.x), right = std::max(a.x, b.x);
    const double bottom = std::min(a.y, b.y), top = std::max(a.y, b.y);
    const bool x = left == right ? box.left + e < left && left < box.right - e : left < box.right - e && right > box.left + e;
    const bool y = bottom == top ? box.bottom + e < bottom && bottom < box.top - e : bottom < box.top - e && top > box.bottom + e;
    return x && y;
}

} // namespace dbtest
