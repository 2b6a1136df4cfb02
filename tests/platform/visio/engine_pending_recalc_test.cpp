// Writes are recalculated when somebody reads, not at once: whatever reads a
// value after a chain of writes (a command, kalemar-dump, the renderer, the
// save) sees it current, and a run that writes nothing changes nothing.

#include "EngineFixtures.h"

using namespace enginetest;
using visio::Shape;

namespace {

constexpr double mm = 1 / 25.4;

class PendingRecalc : public StencilPageTest {
protected:
    void SetUp() override {
        StencilPageTest::SetUp();
        entity = app->GetDocuments().OpenEx("entity_m.vss", 6).GetMasters().ItemU("Entity");
    }
    Shape dropEntity(double x, double y) { return page.Drop(entity, x, y); }
    visio::Master entity;
};

void writeRow(const Shape& shape, int row, const std::string& text) {
    shape.CellsSRC(243, row, 0).SetFormulaU("\"" + text + "\"");
}

// A group's sub-shape reads its group's height through a formula, and its own
// LocPinY reads its height: two cells away from the one written. Only the
// sub-shape is read, never the group.
TEST_F(PendingRecalc, ASubShapeReadsItsGroupsLastHeight) {
    Shape group = dropEntity(2, 2);
    Shape attributes = group.GetShapes().Item(2);
    for (const char* height : {"30 mm", "45 mm", "40 mm"})
        group.Cells("Height").SetFormulaU(height);
    EXPECT_NEAR(attributes.Cells("Height").ResultIU(), 36.5 * mm, 1e-12);
    EXPECT_NEAR(attributes.Cells("LocPinY").ResultIU(), 36.5 * mm / 2, 1e-12);
    EXPECT_NEAR(std::stod(attributes.Cells("LocPinY").ResultStr()), 36.5 * mm / 2, 1e-12);
}

// LocPinY follows Height, which the written formula makes follow Width.
TEST_F(PendingRecalc, AFormulaTwoCellsAwayFollowsTheLastWrite) {
    Shape object = drop("Object");
    object.Cells("Height").SetFormulaU("Width*0.5");
    object.Cells("Width").SetFormulaU("80 mm");
    object.Cells("Width").SetFormulaU("60 mm");
    EXPECT_NEAR(object.Cells("LocPinY").ResultIU(), 15 * mm, 1e-12);
    EXPECT_NEAR(object.Cells("Height").ResultIU(), 30 * mm, 1e-12);
}

TEST_F(PendingRecalc, FieldTextsShowTheLastValuesWritten) {
    struct Case {
        const char* master;
        std::vector<std::pair<int, const char*>> rows; // property row, text written
        const char* shownText;
    } cases[] = {
        {"Object", {{0, "О-1"}, {1, "Клиент"}, {0, "О-2"}}, "О-2\nКлиент"},
        {"Process", {{0, "3.1"}, {1, "Кладовщик"}, {2, "Принять"}, {1, ""}}, "3.1\nПринять"},
        {"Stamp", {{1, "Проверить"}, {0, "4"}}, "Процедура № 4\nПроверить"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.master);
        Shape shape = drop(c.master);
        for (const auto& [row, text] : c.rows)
            writeRow(shape, row, text);
        EXPECT_EQ(shape.ShownText(), c.shownText);
    }
}

struct Point {
    double x, y;
};

// Connection point 9 of a shape, in page coordinates.
Point connectionPoint(const Shape& s) {
    return {s.Cells("PinX").ResultIU() - s.Cells("LocPinX").ResultIU() + s.CellsSRC(7, 8, 0).ResultIU(),
            s.Cells("PinY").ResultIU() - s.Cells("LocPinY").ResultIU() + s.CellsSRC(7, 8, 1).ResultIU()};
}

// The connector is read first: its end follows the shape it is glued to,
// though nothing read that shape since it moved.
TEST_F(PendingRecalc, AGluedConnectorsEndFollowsItsTarget) {
    Shape a = dropEntity(1, 1);
    Shape b = dropEntity(4, 1);
    Shape connector = page.Drop(app->ConnectorToolDataObject(), 5, 5);
    connector.Cells("BeginX").GlueTo(a.CellsSRC(7, 8, 0));
    connector.Cells("EndX").GlueTo(b.CellsSRC(7, 8, 0));
    b.Cells("PinX").SetFormulaU("150 mm");
    b.Cells("Height").SetFormulaU("30 mm");
    const double endX = connector.Cells("EndX").ResultIU();
    const double endY = connector.Cells("EndY").ResultIU();
    Point target = connectionPoint(b);
    EXPECT_NEAR(endX, target.x, 1e-9);
    EXPECT_NEAR(endY, target.y, 1e-9);
    EXPECT_NEAR(endX, 150 * mm - b.Cells("Width").ResultIU() / 2, 1e-9);
}

visio::SessionOptions sessionOn(const std::string& path) {
    visio::SessionOptions options;
    options.drawingPath = path;
    options.stencilFolders = stencilFolders();
    return options;
}

// Nothing is read between the writes and the save: the file holds the values
// and field texts all the same, as a new session reads them from it.
TEST_F(PendingRecalc, ASaveWritesCurrentValuesAndTexts) {
    Shape group = dropEntity(2, 2);
    group.Cells("Height").SetFormulaU("40 mm");
    Shape object = drop("Object", 5, 5);
    writeRow(object, 0, "О-3");
    writeRow(object, 1, "Склад");
    object.Cells("Height").SetFormulaU("Width*0.5");
    object.Cells("Width").SetFormulaU("60 mm");
    const int groupId = group.ID(), objectId = object.ID();
    std::vector<std::string> written = app->SaveChangedDocuments();
    ASSERT_EQ(written.size(), 1u);
    app.reset();

    visio::Application reopened(sessionOn(written[0]));
    visio::Page saved = reopened.ActivePage();
    Shape attributes = saved.ShapeByID(groupId).GetShapes().Item(2);
    EXPECT_NEAR(attributes.Cells("LocPinY").ResultIU(), 36.5 * mm / 2, 1e-12);
    Shape savedObject = saved.ShapeByID(objectId);
    EXPECT_EQ(savedObject.ShownText(), "О-3\nСклад");
    EXPECT_NEAR(savedObject.Cells("LocPinY").ResultIU(), 15 * mm, 1e-12);
    EXPECT_TRUE(reopened.SaveChangedDocuments().empty());
}

// Every read path over every shape: values, formulas, texts, rows.
void readEverything(visio::Shapes shapes) {
    for (int i = 1; i <= shapes.Count(); ++i) {
        Shape s = shapes.Item(i);
        s.Text();
        s.ShownText();
        for (const char* cell : {"PinX", "PinY", "Width", "Height", "LocPinX", "LocPinY", "TxtPinX"}) {
            s.Cells(cell).FormulaU();
            s.Cells(cell).ResultStr();
        }
        for (int row = 0; s.CellsSRCExists(243, row, 2, 0) == -1; ++row)
            s.CellsSRC(243, row, 0).ResultStr();
        s.CellsSRCExists(1, 1, 5, 1);
        readEverything(s.GetShapes());
    }
}

// Drawings made by Visio, and one made here with field texts and a glued
// connector, opened, read through and saved with nothing written: every part
// is what it was, byte for byte (the page is renamed as it was named, so
// that the package is written at all).
TEST(PendingRecalcFiles, ARunThatWritesNothingSavesWhatItRead) {
    if (!haveTool("unzip"))
        GTEST_SKIP() << "unzip is not installed";
    ScratchDir dir;
    std::string made;
    {
        auto app = openBlank(dir);
        visio::Page page = app->ActivePage();
        visio::Master entity = app->GetDocuments().OpenEx("entity_m.vss", 6).GetMasters().ItemU("Entity");
        Shape a = page.Drop(entity, 1, 1), b = page.Drop(entity, 4, 2);
        Shape connector = page.Drop(app->ConnectorToolDataObject(), 5, 5);
        connector.Cells("EndX").GlueTo(b.CellsSRC(7, 8, 0));
        connector.Cells("BeginX").GlueTo(a.CellsSRC(7, 8, 0));
        Shape object = page.Drop(app->GetDocuments().Item("kalemar").GetMasters().ItemU("Object"), 3, 3);
        writeRow(object, 0, "О-1");
        page.SetName("Схема");
        made = app->SaveChangedDocuments().at(0);
    }
    for (const std::string& source : {samplePath("aspose_BFlowcht.vsdx"), samplePath("poi_60489.vsdx"),
                                       samplePath("nbelyh_SplitMe.vsdx"), made}) {
        SCOPED_TRACE(source);
        ScratchDir copyDir;
        std::string copy;
        auto app = openCopy(source, copyDir, &copy);
        visio::Pages pages = app->ActiveDocument().GetPages();
        for (int p = 1; p <= pages.Count(); ++p)
            readEverything(pages.Item(p).GetShapes());
        EXPECT_FALSE(app->ActiveDocument().IsChanged()) << "reading changes nothing";
        visio::Page first = pages.Item(1);
        first.SetName(first.Name());
        ASSERT_EQ(app->SaveChangedDocuments().size(), 1u);
        EXPECT_EQ(partsOf(copy), partsOf(source));
    }
}

} // namespace
