// The bundled example drawing shows a process: it is what tools/make_example
// draws, its procedures are joined in their order and its objects to the
// procedures that take or make them, every connector glued at both ends to a
// connection point on a shape's edge, with a square path that ends outside
// the shape it points at, so that its arrowhead shows; the detail frame and
// the second page are there as before.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "database/DiagramShapes.h"
#include "model/Utils.h"
#include "platform/visio/Visio.h"
#include "support/Files.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using diagram::Point;
using diagram::Rect;

const fs::path kExample = fs::path(KALEMAR_SOURCE_DIR) / "examples" / "order-process.vsdx";

// A session on the example itself, only read.
std::unique_ptr<visio::Application> openExample()
{
    visio::SessionOptions options;
    options.drawingPath = kExample.string();
    return std::make_unique<visio::Application>(options);
}

bool isElement(const visio::Shape& shape)
{
    const std::string master = shape.GetMaster() ? shape.GetMaster().NameU() : "";
    return master == "Object" || master == "Document" || master == "Process";
}

// What a shape is called on the drawing: a procedure's name (row 2), an
// object's (row 1); the master's name for anything else.
std::string nameOf(const visio::Shape& shape)
{
    const std::string master = shape.GetMaster() ? shape.GetMaster().NameU() : "";
    if (master == "Process")
        return ReadProperty(shape, 2);
    if (master == "Object" || master == "Document")
        return ReadProperty(shape, 1);
    return master;
}

bool onEdge(Point p, const Rect& r)
{
    constexpr double e = 1e-6;
    const bool alongX = p.x >= r.left - e && p.x <= r.right + e;
    const bool alongY = p.y >= r.bottom - e && p.y <= r.top + e;
    return (alongY && (std::abs(p.x - r.left) < e || std::abs(p.x - r.right) < e)) ||
           (alongX && (std::abs(p.y - r.bottom) < e || std::abs(p.y - r.top) < e));
}

bool inside(Point p, const Rect& r)
{
    return p.x > r.left && p.x < r.right && p.y > r.bottom && p.y < r.top;
}

using Joins = std::set<std::pair<std::string, std::string>>;

// The joins of a page, from the name of the shape the begin is glued to to
// that of the end's; checks every connector's glue and path on the way.
Joins joinsOf(const visio::Page& page)
{
    std::map<int, visio::Shape> byId;
    std::vector<visio::Shape> connectors;
    const visio::Shapes shapes = page.GetShapes();
    for (int i = 1; i <= shapes.Count(); ++i) {
        const visio::Shape shape = shapes.Item(i);
        byId.emplace(shape.ID(), shape);
        if (shape.GetMaster() && shape.GetMaster().NameU() == "Dynamic connector")
            connectors.push_back(shape);
    }
    Joins joins;
    for (const visio::Shape& connector : connectors) {
        std::map<std::string, visio::Shape> glued;
        for (const visio::Connect& connect : page.Connects()) {
            if (connect.fromSheet != connector.ID())
                continue;
            EXPECT_EQ(connect.toCell.rfind("Connections.X", 0), 0u)
                << "glued to " << connect.toCell << ", not to a connection point";
            glued.emplace(connect.fromCell, byId.at(connect.toSheet));
        }
        EXPECT_EQ(glued.size(), 2u) << "both ends glued";
        if (glued.size() != 2)
            continue;
        const visio::Shape& from = glued.at("BeginX");
        const visio::Shape& to = glued.at("EndX");
        SCOPED_TRACE(nameOf(from) + " -> " + nameOf(to));
        joins.emplace(nameOf(from), nameOf(to));

        const std::vector<Point> path = dbtest::RouteOf(connector);
        EXPECT_GE(path.size(), 2u);
        if (path.size() < 2)
            continue;
        const Point begin{connector.Cells("BeginX").ResultIU(), connector.Cells("BeginY").ResultIU()};
        const Point end{connector.Cells("EndX").ResultIU(), connector.Cells("EndY").ResultIU()};
        EXPECT_NEAR(path.back().x, end.x, 1e-9);
        EXPECT_NEAR(path.back().y, end.y, 1e-9);
        EXPECT_TRUE(onEdge(begin, dbtest::BoxOf(from))) << "the begin is on the edge of its shape";
        EXPECT_TRUE(onEdge(end, dbtest::BoxOf(to))) << "the end is on the edge of its shape";
        EXPECT_FALSE(inside(path[path.size() - 2], dbtest::BoxOf(to))) << "the last step comes from outside";
        EXPECT_GT(connector.Cells("EndArrow").ResultIU(), 0) << "an arrowhead at the end";
        for (std::size_t i = 1; i < path.size(); ++i) {
            EXPECT_TRUE(path[i].x == path[i - 1].x || path[i].y == path[i - 1].y) << "step " << i << " is square";
            for (const auto& [id, shape] : byId)
                if (isElement(shape)) {
                    EXPECT_FALSE(dbtest::Crosses(path[i - 1], path[i], dbtest::BoxOf(shape)))
                        << "step " << i << " runs across " << nameOf(shape);
                }
        }
    }
    return joins;
}

TEST(ExampleDrawing, IsWhatTheGeneratorDraws)
{
    testsupport::TempDir folder;
    const fs::path drawn = folder.File("order-process.vsdx");
    const testsupport::RunResult run =
        testsupport::RunProgram(std::string(KALEMAR_BINARY_DIR) + "/tools/make_example", {drawn.string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(testsupport::FileBytes(drawn), testsupport::FileBytes(kExample))
        << "examples/order-process.vsdx is not the generator's output: run build/tools/make_example on it";
}

TEST(ExampleDrawing, ShowsTheProcessWithConnectorsGluedToTheShapesEdges)
{
    const std::unique_ptr<visio::Application> app = openExample();
    const visio::Pages pages = app->ActiveDocument().GetPages();
    ASSERT_EQ(pages.Count(), 2);
    struct Case {
        const char* page;
        Joins joins;
    };
    const Case cases[] = {
        {"Приём заказа",
         {// the procedures in their order
          {"Принять заказ", "Проверить наличие"},
          {"Проверить наличие", "Выставить счёт"},
          // what they take and make
          {"Клиент", "Принять заказ"},
          {"Товар", "Принять заказ"},
          {"Принять заказ", "Заказ"},
          {"Заказ", "Проверить наличие"},
          {"Позиция заказа", "Проверить наличие"},
          {"Выставить счёт", "Счёт на оплату"}}},
        {"Отгрузка", {{"Собрать заказ", "Отгрузить"}, {"Заказ", "Собрать заказ"}, {"Отгрузить", "Накладная"}}},
    };
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(cases[i].page);
        const visio::Page page = pages.Item(i + 1);
        EXPECT_EQ(page.Name(), cases[i].page);
        EXPECT_EQ(joinsOf(page), cases[i].joins);
    }
}

TEST(ExampleDrawing, KeepsTheDetailFrameAroundItsProcedureAndTheCopyOnThePageAfter)
{
    const std::unique_ptr<visio::Application> app = openExample();
    const visio::Pages pages = app->ActiveDocument().GetPages();
    std::map<std::string, visio::Shape> first;
    const visio::Shapes shapes = pages.Item(1).GetShapes();
    for (int i = 1; i <= shapes.Count(); ++i)
        first.emplace(nameOf(shapes.Item(i)), shapes.Item(i));
    ASSERT_TRUE(first.count("Frame") && first.count("Проверить наличие"));
    const Rect frame = dbtest::BoxOf(first.at("Frame"));
    const Rect framed = dbtest::BoxOf(first.at("Проверить наличие"));
    EXPECT_TRUE(frame.left < framed.left && frame.right > framed.right && frame.bottom < framed.bottom &&
                frame.top > framed.top);

    int copies = 0;
    const visio::Shapes second = pages.Item(2).GetShapes();
    for (int i = 1; i <= second.Count(); ++i)
        if (nameOf(second.Item(i)) == "Заказ")
            copies += ReadProperty(second.Item(i), 6) == "1" ? 1 : 0;
    EXPECT_EQ(copies, 1) << "the order object's copy";
}

} // namespace
