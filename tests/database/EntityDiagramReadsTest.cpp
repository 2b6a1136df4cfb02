// The entity diagram reads as a data model. The example's tables (command 2
// run by the built kalemar) and a generated schema of twenty tables are
// drawn, saved, and read back from the file: entity tops in a row line up;
// each label stands within a few millimetres of its own route, clear of
// every route, label and entity; routes cross only where the grid forces
// them; the connectors of a shared point leave it in a fan. What libvisio
// draws of the labels stands where the drawing places them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "database/Unit_DBExport.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"
#include "DiagramShapes.h"
#include "LibvisioSvg.h"
#include "ObjectDrawing.h"

namespace {

namespace fs = std::filesystem;
using diagram::Point;
using diagram::Rect;
using testsupport::RunProgram;
using testsupport::RunResult;

constexpr double Mm = 1 / 25.4;
// How far a label may stand from its own route.
constexpr double LabelReach = 3 * Mm;
// How far apart the tips of the spokes of one fan stand at least.
constexpr double SpokesApart = 1.5 * Mm;

struct DrawnConnector {
    std::string label;
    std::size_t from = 0; // entities, in drawing order
    std::size_t to = 0;
    std::vector<Point> route;
    Rect labelBox;
};

struct DrawnDiagram {
    std::vector<Rect> entities; // in drawing order: rows of three
    std::vector<DrawnConnector> connectors;
};

// The diagram as the engine reads it from the saved file.
DrawnDiagram readDiagram(const std::string& file)
{
    visio::SessionOptions options;
    options.drawingPath = file;
    visio::Application app(options);
    const visio::Page page = app.ActiveDocument().GetPages().Item(1);
    DrawnDiagram drawn;
    std::map<int, std::size_t> entityOfId;
    std::vector<visio::Shape> connectors;
    const visio::Shapes shapes = page.GetShapes();
    for (int i = 1; i <= shapes.Count(); ++i) {
        const visio::Shape shape = shapes.Item(i);
        const std::string master = shape.GetMaster() ? shape.GetMaster().NameU() : "";
        if (master == "Entity") {
            entityOfId[shape.ID()] = drawn.entities.size();
            drawn.entities.push_back(dbtest::BoxOf(shape));
        } else if (master == "Dynamic connector") {
            connectors.push_back(shape);
        }
    }
    for (const visio::Shape& connector : connectors) {
        DrawnConnector c{connector.Text(), 0, 0, dbtest::RouteOf(connector), dbtest::LabelOf(connector)};
        for (const visio::Connect& connect : page.Connects())
            if (connect.fromSheet == connector.ID())
                (connect.fromCell == "BeginX" ? c.from : c.to) = entityOfId.at(connect.toSheet);
        drawn.connectors.push_back(c);
    }
    return drawn;
}

double distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

double distanceToSegment(Point p, Point a, Point b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length = dx * dx + dy * dy;
    const double t = length == 0 ? 0 : std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length, 0.0, 1.0);
    return distance(p, {a.x + t * dx, a.y + t * dy});
}

// True when the segment passes through the inside of the rectangle.
bool enters(Point a, Point b, const Rect& r)
{
    constexpr int Steps = 200;
    for (int i = 0; i <= Steps; ++i) {
        const double t = static_cast<double>(i) / Steps;
        const Point p{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
        if (p.x > r.left + 1e-9 && p.x < r.right - 1e-9 && p.y > r.bottom + 1e-9 && p.y < r.top - 1e-9)
            return true;
    }
    return false;
}

// The distance between a route and a rectangle that it does not enter: the
// nearest of the rectangle's corners and sides to the route's points and
// segments.
double distanceToRoute(const Rect& r, const std::vector<Point>& route)
{
    const Point corners[] = {{r.left, r.bottom}, {r.right, r.bottom}, {r.right, r.top}, {r.left, r.top}};
    double nearest = 1e9;
    for (std::size_t i = 1; i < route.size(); ++i)
        for (int k = 0; k < 4; ++k) {
            nearest = std::min(nearest, distanceToSegment(corners[k], route[i - 1], route[i]));
            nearest = std::min(nearest, distanceToSegment(route[i], corners[k], corners[(k + 1) % 4]));
            nearest = std::min(nearest, distanceToSegment(route[i - 1], corners[k], corners[(k + 1) % 4]));
        }
    return nearest;
}

// The points where two routes meet, apart from the entity points both are
// glued to; segments that run on each other count once.
int meetings(const std::vector<Point>& r, const std::vector<Point>& s)
{
    auto cross = [](Point o, Point a, Point b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); };
    auto sign = [](double v) { return v > 1e-9 ? 1 : v < -1e-9 ? -1 : 0; };
    auto within = [](Point p, Point a, Point b) {
        return p.x >= std::min(a.x, b.x) - 1e-9 && p.x <= std::max(a.x, b.x) + 1e-9 &&
               p.y >= std::min(a.y, b.y) - 1e-9 && p.y <= std::max(a.y, b.y) + 1e-9;
    };
    auto glued = [&](Point p) {
        auto at = [&](Point q) { return distance(p, q) < 1e-9; };
        return (at(r.front()) || at(r.back())) && (at(s.front()) || at(s.back()));
    };
    int count = 0;
    for (std::size_t i = 1; i < r.size(); ++i)
        for (std::size_t j = 1; j < s.size(); ++j) {
            const Point a = r[i - 1], b = r[i], c = s[j - 1], d = s[j];
            const int d1 = sign(cross(a, b, c)), d2 = sign(cross(a, b, d));
            const int d3 = sign(cross(c, d, a)), d4 = sign(cross(c, d, b));
            if (d1 * d2 < 0 && d3 * d4 < 0) {
                ++count;
                continue;
            }
            for (const auto& [p, e, f, side] : {std::tuple{c, a, b, d1}, std::tuple{d, a, b, d2},
                                                std::tuple{a, c, d, d3}, std::tuple{b, c, d, d4}})
                if (side == 0 && within(p, e, f) && !glued(p)) {
                    ++count;
                    break;
                }
        }
    return count;
}

struct Span {
    int first;
    int last;
    bool Meets(const Span& other) const { return first <= other.last && other.first <= last; }
};

Span spanOf(int a, int b) { return {std::min(a, b), std::max(a, b)}; }

struct Crossings {
    int total = 0;
    int bound = 0;   // pairs of connectors whose rows and columns overlap
    int twice = 0;   // pairs that cross more than once
};

// Two connectors can be forced to cross only where both the rows and the
// columns between their entities overlap, and never more than once.
Crossings crossingsOf(const DrawnDiagram& d)
{
    Crossings c;
    for (std::size_t i = 0; i < d.connectors.size(); ++i)
        for (std::size_t j = i + 1; j < d.connectors.size(); ++j) {
            const DrawnConnector& a = d.connectors[i];
            const DrawnConnector& b = d.connectors[j];
            const int n = meetings(a.route, b.route);
            c.total += n;
            c.twice += n > 1 ? 1 : 0;
            const auto row = [](std::size_t e) { return static_cast<int>(e / 3); };
            const auto column = [](std::size_t e) { return static_cast<int>(e % 3); };
            const bool rowsMeet = spanOf(row(a.from), row(a.to)).Meets(spanOf(row(b.from), row(b.to)));
            const bool columnsMeet = spanOf(column(a.from), column(a.to)).Meets(spanOf(column(b.from), column(b.to)));
            c.bound += rowsMeet && columnsMeet ? 1 : 0;
        }
    return c;
}

void expectTopsAlignedPerRow(const DrawnDiagram& d)
{
    for (std::size_t i = 0; i < d.entities.size(); ++i)
        EXPECT_NEAR(d.entities[i].top, d.entities[i - i % 3].top, 1e-6) << "entity " << i << " in row " << i / 3;
}

void expectLabelsBesideTheirRoutes(const DrawnDiagram& d)
{
    for (std::size_t i = 0; i < d.connectors.size(); ++i) {
        const DrawnConnector& c = d.connectors[i];
        SCOPED_TRACE("connector " + std::to_string(i) + " " + c.label);
        EXPECT_LE(distanceToRoute(c.labelBox, c.route), LabelReach) << "the label stands away from its line";
        for (std::size_t j = 0; j < d.connectors.size(); ++j) {
            const DrawnConnector& other = d.connectors[j];
            for (std::size_t k = 1; k < other.route.size(); ++k)
                EXPECT_FALSE(enters(other.route[k - 1], other.route[k], c.labelBox))
                    << "the line of connector " << j << " runs through the label";
            if (j != i) {
                EXPECT_FALSE(c.labelBox.Overlaps(other.labelBox)) << "the label covers that of connector " << j;
            }
        }
        for (std::size_t e = 0; e < d.entities.size(); ++e)
            EXPECT_FALSE(c.labelBox.Overlaps(d.entities[e])) << "the label covers entity " << e;
    }
}

// At every entity point the connectors glued there part at once: the tips
// of their spokes stand apart.
void expectFansAtSharedPoints(const DrawnDiagram& d)
{
    std::map<std::size_t, std::vector<Point>> tips;
    for (const DrawnConnector& c : d.connectors) {
        ASSERT_GE(c.route.size(), 3u);
        tips[c.from].push_back(c.route[1]);
        tips[c.to].push_back(c.route[c.route.size() - 2]);
    }
    for (const auto& [entity, spokes] : tips)
        for (std::size_t i = 0; i < spokes.size(); ++i)
            for (std::size_t j = i + 1; j < spokes.size(); ++j)
                EXPECT_GE(distance(spokes[i], spokes[j]), SpokesApart) << "two spokes of entity " << entity;
}

void expectDiagramReads(const DrawnDiagram& d)
{
    expectTopsAlignedPerRow(d);
    expectLabelsBesideTheirRoutes(d);
    expectFansAtSharedPoints(d);
    const Crossings c = crossingsOf(d);
    EXPECT_LE(c.total, c.bound);
    EXPECT_EQ(c.twice, 0) << "two connectors cross twice";
    std::printf("%zu connectors, %d crossings, %d pairs that could be forced to cross\n", d.connectors.size(),
                c.total, c.bound);
}

// Every label text that vsd2xhtml draws stands inside a label box of that
// text (in points from the page's top left corner).
void expectLibvisioDrawsLabelsInTheirPlaces(const DrawnDiagram& d, const std::string& file)
{
    if (!fs::exists("/usr/bin/vsd2xhtml"))
        GTEST_SKIP() << "libvisio-tools not installed";
    const RunResult html = RunProgram("/usr/bin/vsd2xhtml", {file});
    ASSERT_EQ(html.exitCode, 0) << html.err;
    const dbtest::SvgPage page = dbtest::ParseSvg(html.out);
    for (const DrawnConnector& c : d.connectors) {
        const long inside = std::count_if(page.texts.begin(), page.texts.end(), [&](const dbtest::SvgPage::Text& t) {
            const Point at{t.at.x / 72, (page.height - t.at.y) / 72};
            return t.lines == c.label && at.x >= c.labelBox.left && at.x <= c.labelBox.right &&
                   at.y >= c.labelBox.bottom && at.y <= c.labelBox.top;
        });
        EXPECT_GE(inside, 1) << c.label;
    }
}

TEST(EntityDiagramReads, TheExample)
{
    testsupport::TempDir folder;
    const fs::path drawing =
        folder.CopyIn(fs::path(KALEMAR_SOURCE_DIR) / "examples" / "order-process.vsdx", "order-process.vsdx");
    testsupport::RunOptions options;
    options.workingDirectory = folder.Path().string();
    const RunResult run = RunProgram(testsupport::KalemarExecutable(), {"--drawing", drawing.string(), "2"}, options);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string file = folder.File("Drawing1.vsdx").string();

    const DrawnDiagram d = readDiagram(file);
    ASSERT_EQ(d.entities.size(), 5u);
    ASSERT_EQ(d.connectors.size(), 4u);
    expectDiagramReads(d);
    EXPECT_EQ(crossingsOf(d).total, 0) << "the example's tables can be joined without a crossing";
    expectLibvisioDrawsLabelsInTheirPlaces(d, file);
}

// Twenty tables: each from the second on refers to its parent in a tree,
// every third also to a table further back, two to themselves; between one
// and four further fields, so that rows hold entities of unequal height.
TTableCollection generatedSchema()
{
    TTableCollection tables;
    auto name = [](std::size_t i) {
        char text[8];
        std::snprintf(text, sizeof text, "T%02zu", i);
        return std::string(text);
    };
    for (std::size_t i = 0; i < 20; ++i) {
        auto table = std::make_unique<TTableRec>();
        table->Name = name(i);
        table->Fields.push_back(dbtest::Field("Id", "Integer", 1));
        if (i > 0)
            table->Fields.push_back(dbtest::Field(name((i - 1) / 2) + "Id", "Integer", 2, name((i - 1) / 2), "Id"));
        if (i % 3 == 2)
            table->Fields.push_back(dbtest::Field(name((i * 7 + 1) % i) + "Ref", "Integer", 2, name((i * 7 + 1) % i), "Id"));
        if (i == 5 || i == 13)
            table->Fields.push_back(dbtest::Field("ParentId", "Integer", 2, name(i), "Id"));
        for (std::size_t f = 0; f <= i % 4; ++f)
            table->Fields.push_back(dbtest::Field("Field" + std::to_string(f), "VarChar", 0));
        tables.push_back(std::move(table));
    }
    return tables;
}

TEST(EntityDiagramReads, TwentyGeneratedTables)
{
    testsupport::TempDir folder;
    std::string file;
    {
        visio::SessionOptions options;
        options.newDrawingFolder = folder.Path().string();
        visio::Application app(options);
        TTableCollection tables = generatedSchema();
        DrawEntityDiagram(app, tables);
        const std::vector<std::string> written = app.SaveChangedDocuments();
        ASSERT_FALSE(written.empty());
        file = written.back();
    }
    const DrawnDiagram d = readDiagram(file);
    ASSERT_EQ(d.entities.size(), 20u);
    ASSERT_EQ(d.connectors.size(), 19u + 6u + 2u);
    expectDiagramReads(d);
    expectLibvisioDrawsLabelsInTheirPlaces(d, file);
}

} // namespace
