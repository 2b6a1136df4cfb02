// What the window reads from the drawing: the data panel's facts of a shape,
// the search box's matches on every page, and which command can run on what.

#include <gtest/gtest.h>

#include "ExampleDrawing.h"
#include "model/ElementRows.h"
#include "model/Utils.h"
#include "viewer/ShapeFacts.h"
#include "viewer/ShapeSearch.h"
#include "viewer/ViewerCommands.h"

namespace viewer {
namespace {

using viewertest::FindElement;

class ExampleData : public testing::Test {
protected:
    std::unique_ptr<visio::Application> session = viewertest::OpenSession(viewertest::ExamplePath);
    visio::Document drawing = session->ActiveDocument();
    visio::Page first = drawing.GetPages().Item(1);
    visio::Page second = drawing.GetPages().Item(2);
};

TEST_F(ExampleData, AnObjectShowsItsRowsAndItsTableDefinition)
{
    const visio::Shape order = FindElement(first, "Заказ");
    const ShapeFacts facts = ReadShapeFacts(order);
    EXPECT_EQ(facts.id, order.ID());
    EXPECT_EQ(facts.name, order.Name());
    EXPECT_EQ(facts.master, "Object");
    EXPECT_EQ(facts.shownText, order.ShownText());
    ASSERT_GT(facts.properties.size(), static_cast<std::size_t>(ObjectRow::CopyFlag));
    EXPECT_EQ(facts.properties[ObjectRow::Name].value, "Заказ");
    EXPECT_EQ(facts.properties[ObjectRow::Description].value, "Заказ клиента\nс перечнем товаров");
    for (const ShapeRow& row : facts.properties) {
        EXPECT_FALSE(row.label.empty());
    }
    ASSERT_FALSE(facts.userRows.empty());
    EXPECT_TRUE(facts.tableError.empty()) << facts.tableError;
    ASSERT_TRUE(facts.table.has_value());
    EXPECT_EQ(facts.table->Name, "Orders");
    ASSERT_EQ(facts.table->Fields.size(), 4u);
    EXPECT_EQ(facts.table->Fields[1].Name, "CustomerId");
    EXPECT_EQ(KeyKindText(facts.table->Fields[1].KeyKind), "FK");
    EXPECT_EQ(facts.table->Fields[1].RefTable, "Customers");
}

TEST_F(ExampleData, AProcedureHasNoTableAndABrokenDefinitionIsToldNotRaised)
{
    const ShapeFacts procedure = ReadShapeFacts(FindElement(first, "Принять заказ"));
    EXPECT_FALSE(procedure.table.has_value());
    EXPECT_EQ(procedure.properties.at(ProcedureRow::Performer).value, "Менеджер по продажам");

    const visio::Shape customer = FindElement(first, "Клиент");
    customer.CellsSRC(UserSection, 0, 0).SetFormulaU(StringLiteral("T|||d|||F***d***Integer*********x"));
    const ShapeFacts broken = ReadShapeFacts(customer);
    EXPECT_FALSE(broken.table.has_value());
    EXPECT_NE(broken.tableError.find("'x' is not a valid integer value"), std::string::npos) << broken.tableError;
}

TEST_F(ExampleData, TheSearchGoesFromPageToPageAndStartsOverAtTheEnd)
{
    // The storekeeper performs a procedure on each page.
    const ShapePlace check{1, FindElement(first, "Проверить наличие").ID()};
    const ShapePlace pick{2, FindElement(second, "Собрать заказ").ID()};
    EXPECT_EQ(FindNextShape(drawing, "кладовщик", std::nullopt), check);
    EXPECT_EQ(FindNextShape(drawing, "кладовщик", check), pick);
    EXPECT_EQ(FindNextShape(drawing, "кладовщик", pick), check);

    const ShapePlace waybill{2, FindElement(second, "Накладная").ID()};
    EXPECT_EQ(FindNextShape(drawing, "Накладная", waybill), waybill) << "the only match is found again";

    const int order = FindElement(first, "Заказ").ID();
    EXPECT_EQ(FindNextShape(drawing, std::to_string(order), std::nullopt), (ShapePlace{1, order})) << "an ID";
    EXPECT_FALSE(FindNextShape(drawing, "нет такого", std::nullopt));
    EXPECT_FALSE(FindNextShape(drawing, "", std::nullopt));
}

TEST_F(ExampleData, AShapeMatchesByNameNumberOrShownText)
{
    const visio::Shape accept = FindElement(first, "Принять заказ");
    WriteProperty(accept, ProcedureRow::Number, "П-7");
    EXPECT_TRUE(ShapeMatches(accept, "п-7")) << "the element number, in any case";
    EXPECT_TRUE(ShapeMatches(accept, accept.Name()));
    EXPECT_TRUE(ShapeMatches(accept, "принять заказ менеджер")) << "line breaks count as blanks";
    EXPECT_FALSE(ShapeMatches(accept, "Клиент"));
}

TEST_F(ExampleData, EachCommandRunsOnWhatItNeeds)
{
    const visio::Shape object = FindElement(first, "Клиент");
    const visio::Shape procedure = FindElement(first, "Проверить наличие");
    const visio::Shape frame = FindElement(first, "Frame");
    struct Case {
        int number;
        bool drawingOpen;
        visio::Shape first;
        bool canRun;
    };
    const Case cases[] = {
        {3, false, {}, true},        {8, false, {}, true},          {2, false, {}, false},
        {7, true, {}, true},         {2, true, {}, true},           {10, true, {}, true},
        {5, true, object, true},     {5, true, procedure, false},   {5, true, {}, false},
        {6, true, procedure, true},  {6, true, object, false},      {11, true, frame, true},
        {11, true, procedure, false}, {1, true, object, false},     {12, true, object, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CommandCanRun(c.number, c.drawingOpen, c.first), c.canRun) << "command " << c.number;
    }
}

} // namespace
} // namespace viewer
