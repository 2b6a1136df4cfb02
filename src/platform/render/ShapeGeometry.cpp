#include "platform/render/ShapeGeometry.h"

#include <algorithm>

#include "platform/render/Arrowheads.h"
#include "platform/render/Geometry.h"
#include "platform/render/ShapeStyles.h"

namespace render {

namespace {

struct SectionCells {
    visio::CellKey noFill, noLine, noShow;
};

GeometryRow rowOf(const ShapeCells& cells, const std::string& section, const visio::SheetRow& row) {
    GeometryRow r;
    r.type = row.type;
    auto number = [&](const char* name) { return cells.get(visio::CellKey(section, row.key, name)).numberOr(0); };
    r.x = number("X");
    r.y = number("Y");
    if (r.type == "MoveTo" || r.type == "LineTo" || r.type == "RelMoveTo" || r.type == "RelLineTo")
        return r;
    r.a = number("A");
    r.b = number("B");
    r.c = number("C");
    r.d = number("D");
    if (r.type == "NURBSTo" || r.type == "PolylineTo") {
        visio::CellResult e = cells.get(visio::CellKey(section, row.key, r.type == "NURBSTo" ? "E" : "A"));
        r.e = e.isText ? e.text : std::string();
    }
    return r;
}

bool sectionFlag(const ShapeCells& cells, const std::string& section, const char* name) {
    return cells.get(visio::CellKey(section, "", name)).numberOr(0) != 0;
}

// Arrowheads stand at the start of the first open line and the end of the
// last; the line is shortened under filled ones.
void addArrowheads(std::vector<Subpath>& lines, const ArrowEnds& ends, const LineStyle& line,
                   std::vector<Arrowhead>& out) {
    auto firstOpen = std::find_if(lines.begin(), lines.end(), [](const Subpath& s) { return !s.closed; });
    auto lastOpen = std::find_if(lines.rbegin(), lines.rend(), [](const Subpath& s) { return !s.closed; });
    if (firstOpen == lines.end())
        return;
    std::optional<PlacedArrowhead> begin, end;
    if (ends.beginType > 0)
        begin = arrowheadAt(ends.beginType, ends.beginSize, line.weight, firstOpen->start, -firstOpen->startDirection());
    if (ends.endType > 0)
        end = arrowheadAt(ends.endType, ends.endSize, line.weight, lastOpen->end(), lastOpen->endDirection());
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
        const std::string section = "Geometry" + std::to_string(index);
        if (sectionFlag(cells, section, "NoShow"))
            continue;
        std::vector<GeometryRow> rows;
        for (const visio::SheetRow& row : cells.sheet().Rows(section))
            rows.push_back(rowOf(cells, section, row));
        std::vector<Subpath> subpaths = subpathsOfRows(rows, size, clip);
        if (subpaths.empty())
            continue;
        if (rounding < 0)
            rounding = roundingOf(cells);
        for (Subpath& s : subpaths)
            roundCorners(s, rounding);
        if (!sectionFlag(cells, section, "NoFill"))
            addFills(subpaths, fills);
        if (!sectionFlag(cells, section, "NoLine"))
            lines.insert(lines.end(), subpaths.begin(), subpaths.end());
    }
    if (line.visible && !lines.empty())
        addArrowheads(lines, arrowEndsOf(cells), line, geometry.arrowheads);
    geometry.fill = painterPathOf(fills);
    geometry.line = painterPathOf(lines);
    return geometry;
}

} // namespace render
