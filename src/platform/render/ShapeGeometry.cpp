#include "platform/render/ShapeGeometry.h"

#include <algorithm>
#include <map>

#include "platform/render/Arrowheads.h"
#include "platform/render/CellKeys.h"
#include "platform/render/Geometry.h"
#include "platform/render/ShapeStyles.h"

namespace render {

namespace {

// The cells of geometry rows and sections, by section index.
struct GeometryKeys {
    RowCellKeys rows;
    visio::CellKey noFill, noLine, noShow;
    explicit GeometryKeys(const std::string& section)
        : rows(section, {"X", "Y", "A", "B", "C", "D", "E"}), noFill(section, "", "NoFill"),
          noLine(section, "", "NoLine"), noShow(section, "", "NoShow") {}
};

GeometryKeys& geometryKeys(int index) {
    static std::map<int, GeometryKeys> keys;
    auto it = keys.find(index);
    if (it == keys.end())
        it = keys.emplace(index, GeometryKeys("Geometry" + std::to_string(index))).first;
    return it->second;
}

GeometryRow rowOf(const ShapeCells& cells, GeometryKeys& keys, const visio::SheetRow& row) {
    GeometryRow r;
    r.type = row.type;
    const std::vector<visio::CellKey>& k = keys.rows.row(row.key);
    r.x = cells.get(k[0]).numberOr(0);
    r.y = cells.get(k[1]).numberOr(0);
    if (r.type == "MoveTo" || r.type == "LineTo" || r.type == "RelMoveTo" || r.type == "RelLineTo")
        return r;
    r.a = cells.get(k[2]).numberOr(0);
    r.b = cells.get(k[3]).numberOr(0);
    r.c = cells.get(k[4]).numberOr(0);
    r.d = cells.get(k[5]).numberOr(0);
    if (r.type == "NURBSTo" || r.type == "PolylineTo") {
        // NURBSTo keeps its data in E, PolylineTo in A.
        visio::CellResult e = cells.get(k[r.type == "NURBSTo" ? 6 : 2]);
        r.e = e.isText ? e.text : std::string();
    }
    return r;
}

bool flag(const ShapeCells& cells, const visio::CellKey& key) { return cells.get(key).numberOr(0) != 0; }

// Arrowheads stand at the start of the first open line and the end of the
// last; the line is shortened under filled ones.
void addArrowheads(std::vector<Subpath>& lines, const ArrowEnds& ends, const LineStyle& line, double paperScale,
                   std::vector<Arrowhead>& out) {
    auto firstOpen = std::find_if(lines.begin(), lines.end(), [](const Subpath& s) { return !s.closed; });
    auto lastOpen = std::find_if(lines.rbegin(), lines.rend(), [](const Subpath& s) { return !s.closed; });
    if (firstOpen == lines.end())
        return;
    std::optional<PlacedArrowhead> begin, end;
    if (ends.beginType > 0)
        begin = arrowheadAt(ends.beginType, ends.beginSize, line.weight, firstOpen->start,
                            -firstOpen->startDirection(), paperScale);
    if (ends.endType > 0)
        end = arrowheadAt(ends.endType, ends.endSize, line.weight, lastOpen->end(), lastOpen->endDirection(),
                          paperScale);
    if (begin) {
        trimStart(*firstOpen, begin->setback);
        out.push_back({begin->path, begin->filled});
    }
    if (end) {
        trimEnd(*lastOpen, end->setback);
        out.push_back({end->path, end->filled});
    }
}

// What a section fills: its closed subpaths. A section of several subpaths
// that do not all close is filled as one figure, its pieces joined and
// closed, as Visio fills it.
void addFills(const std::vector<Subpath>& subpaths, std::vector<Subpath>& fills) {
    const bool allClosed = std::all_of(subpaths.begin(), subpaths.end(), [](const Subpath& s) { return s.closed; });
    if (allClosed || subpaths.size() < 2) {
        for (const Subpath& s : subpaths)
            if (s.closed)
                fills.push_back(s);
        return;
    }
    Subpath figure;
    figure.start = subpaths.front().start;
    for (const Subpath& s : subpaths) {
        if (&s != &subpaths.front())
            figure.segments.push_back({false, {}, {}, s.start});
        figure.segments.insert(figure.segments.end(), s.segments.begin(), s.segments.end());
    }
    figure.segments.push_back({false, {}, {}, figure.start});
    figure.closed = true;
    fills.push_back(std::move(figure));
}

} // namespace

ShapeGeometry geometryOf(const ShapeCells& cells, QSizeF size, const QRectF& clip, const LineStyle& line) {
    ShapeGeometry geometry;
    std::vector<Subpath> fills, lines;
    double rounding = -1;
    for (int index : cells.sheet().GeometrySections()) {
        GeometryKeys& keys = geometryKeys(index);
        if (flag(cells, keys.noShow))
            continue;
        std::vector<GeometryRow> rows;
        for (const visio::SheetRow& row : cells.sheet().Rows("Geometry" + std::to_string(index)))
            rows.push_back(rowOf(cells, keys, row));
        std::vector<Subpath> subpaths = subpathsOfRows(rows, size, clip);
        if (subpaths.empty())
            continue;
        if (rounding < 0)
            rounding = roundingOf(cells);
        for (Subpath& s : subpaths)
            roundCorners(s, rounding);
        if (!flag(cells, keys.noFill))
            addFills(subpaths, fills);
        if (!flag(cells, keys.noLine))
            lines.insert(lines.end(), subpaths.begin(), subpaths.end());
    }
    if (line.visible && !lines.empty())
        addArrowheads(lines, arrowEndsOf(cells), line, cells.context().paperScale, geometry.arrowheads);
    geometry.fill = painterPathOf(fills);
    geometry.line = painterPathOf(lines);
    return geometry;
}

} // namespace render
