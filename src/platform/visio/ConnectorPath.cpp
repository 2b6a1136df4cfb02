#include "platform/visio/ConnectorPath.h"

#include <charconv>

namespace visio {

namespace {

constexpr double MmPerInch = 25.4;

} // namespace

std::string MillimetreFormula(double inches)
{
    char digits[32];
    const auto written = std::to_chars(digits, digits + sizeof digits, inches * MmPerInch);
    return std::string(digits, written.ptr) + " mm";
}

void SetConnectorPath(const Shape& connector, const std::vector<PathPoint>& points)
{
    if (points.empty())
        return;
    const int geometry = visSectionFirstComponent;
    const PathPoint origin = points.front();
    for (std::size_t i = 1; i < points.size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        if (connector.CellsSRCExists(geometry, row, 0, 0) == 0)
            connector.AddRow(geometry, visRowLast, visTagLineTo);
        connector.CellsSRC(geometry, row, 0).SetFormulaU(MillimetreFormula(points[i].x - origin.x));
        connector.CellsSRC(geometry, row, 1).SetFormulaU(MillimetreFormula(points[i].y - origin.y));
    }
}

} // namespace visio
