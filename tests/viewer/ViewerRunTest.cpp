// kalemar-view driven by its scripted steps on the offscreen platform, on
// copies of the example drawing: clicks select what a person would select,
// the search and the data panel, looking never writes, steps that fail end
// the run, and a failing command leaves the file and the window as they were.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <sstream>

#include "ExampleDrawing.h"
#include "support/Files.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::RunResult;
using viewertest::FindElement;
using viewertest::PointToClick;

std::string pointText(QPointF millimetres)
{
    std::ostringstream text;
    text.precision(10);
    text << millimetres.x() << "," << millimetres.y();
    return text.str();
}

std::string oneLine(std::string text)
{
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2)) {
        text.replace(at, 1, "\\n");
    }
    return text;
}

// The line --print selection gives for `shape`.
std::string selectionLine(const visio::Shape& shape)
{
    return "selection=" + std::to_string(shape.ID()) + "\t" + shape.Name() + "\t" + oneLine(shape.ShownText()) + "\n";
}

timespec modifiedAt(const fs::path& path)
{
    struct stat status {};
    ::stat(path.c_str(), &status);
    return status.st_mtim;
}

class ViewerRun : public testing::Test {
protected:
    testsupport::TempDir folder;
    fs::path drawing = folder.CopyIn(viewertest::ExamplePath, "order.vsdx");
    std::unique_ptr<visio::Application> session = viewertest::OpenSession(drawing.string());
    visio::Page first = session->ActiveDocument().GetPages().Item(1);
    visio::Page second = session->ActiveDocument().GetPages().Item(2);

    RunResult view(std::vector<std::string> steps, const fs::path& file = {})
    {
        steps.insert(steps.begin(), (file.empty() ? drawing : file).string());
        return testsupport::RunProgram(testsupport::KalemarViewExecutable(), steps,
                                       testsupport::HeadlessRunOptions(folder.Path().string()));
    }

    std::vector<std::string> clickOn(const visio::Shape& shape, const char* step = "--click")
    {
        return {step, pointText(PointToClick(shape)), "--print", "selection"};
    }
};

TEST_F(ViewerRun, AClickSelectsEachKindOfShapeAndEmptyPaperNothing)
{
    const visio::Shape object = FindElement(first, "Клиент");
    const visio::Shape document = FindElement(first, "Счёт на оплату");
    const visio::Shape procedure = FindElement(first, "Принять заказ");
    const visio::Shape connector = FindElement(first, "Connector");
    const visio::Shape frame = FindElement(first, "Frame");
    // Inside the frame, between its edge and the procedure, below the
    // connector that enters the procedure at mid-height, is empty paper.
    const QPointF insideFrame = PointToClick(frame) + QPointF(5, -8);

    std::vector<std::string> steps = {"--page", "1"};
    for (const visio::Shape& shape : {object, document, procedure, connector, frame}) {
        const std::vector<std::string> click = clickOn(shape);
        steps.insert(steps.end(), click.begin(), click.end());
    }
    for (const QPointF point : {QPointF(1, 1), insideFrame}) {
        steps.insert(steps.end(), {"--click", pointText(point), "--print", "selection"});
    }
    steps.push_back("--quit");
    const RunResult run = view(steps);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, selectionLine(object) + selectionLine(document) + selectionLine(procedure) +
                           selectionLine(connector) + selectionLine(frame));
}

TEST_F(ViewerRun, ShiftAddsToTheSelectionAndAClickOnEmptyPaperClearsIt)
{
    const visio::Shape object = FindElement(first, "Клиент");
    const visio::Shape procedure = FindElement(first, "Проверить наличие");
    std::vector<std::string> steps = clickOn(object);
    const std::vector<std::string> shifted = clickOn(procedure, "--shift-click");
    steps.insert(steps.end(), shifted.begin(), shifted.end());
    const std::vector<std::string> again = clickOn(object, "--shift-click");
    steps.insert(steps.end(), again.begin(), again.end());
    steps.insert(steps.end(), {"--click", "1,1", "--print", "selection", "--quit"});
    const RunResult run = view(steps);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, selectionLine(object) + selectionLine(object) + selectionLine(procedure) +
                           selectionLine(procedure));
}

TEST_F(ViewerRun, TheSearchSelectsTheNextMatchOnItsPage)
{
    const visio::Shape check = FindElement(first, "Проверить наличие");
    const visio::Shape pick = FindElement(second, "Собрать заказ");
    const RunResult run = view({"--find", "Кладовщик", "--print", "selection", "--find", "Кладовщик", "--print",
                                "selection", "--print", "shapeData", "--find", "Кладовщик", "--print", "selection",
                                "--quit"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, selectionLine(check) + selectionLine(pick) +
                           "shapeData=Номер\t\n"
                           "shapeData=Исполнитель\tКладовщик\n"
                           "shapeData=Наименование\tСобрать заказ\n"
                           "shapeData=Ссылка\tРегламент склада, п. 3.2\n"
                           "shapeData=Резерв\t\n"
                           "shapeData=Описание\tСобрать товары по позициям заказа\n"
                           "shapeData=Резерв\t\n" +
                           selectionLine(check));
}

TEST_F(ViewerRun, TheDataPanelShowsTheRowsOfTheShapeClicked)
{
    const RunResult run = view({"--page", "Отгрузка", "--click", pointText(PointToClick(FindElement(second, "Заказ"))),
                                "--print", "shapeData", "--print", "lblTABLE", "--click", "1,1", "--print", "shapeData",
                                "--quit"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The copy of the order object carries no table of its own.
    EXPECT_EQ(run.out, "shapeData=Номер\t\n"
                       "shapeData=Наименование\tЗаказ\n"
                       "shapeData=Нормативный документ\tПоложение о продажах\n"
                       "shapeData=Признак\t\n"
                       "shapeData=Резерв\t\n"
                       "shapeData=Описание\tКопия объекта «Заказ»\n"
                       "shapeData=Копия\t1\n"
                       "lblTABLE=\n");
}

TEST_F(ViewerRun, OnlyLookingNeverWritesTheDrawing)
{
    const std::string before = testsupport::FileBytes(drawing);
    const timespec modified = modifiedAt(drawing);
    const RunResult run = view({"--page", "2", "--click", "40,220", "--find", "Заказ", "--find", "Заказ", "--page", "1",
                                "--shift-click", "105,140", "--run", "8", "--print", "lbVERSION", "--quit"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(testsupport::FileBytes(drawing), before);
    const timespec after = modifiedAt(drawing);
    EXPECT_EQ(after.tv_sec, modified.tv_sec);
    EXPECT_EQ(after.tv_nsec, modified.tv_nsec);
    EXPECT_EQ(testsupport::FileNamesIn(folder.Path()), std::vector<std::string>{"order.vsdx"});
}

TEST_F(ViewerRun, AStepThatCannotBeTakenEndsTheRunAfterTheErrorReport)
{
    struct Case {
        std::vector<std::string> steps;
        std::string message;
    };
    const Case cases[] = {
        {{"--page", "Нет такой", "--print", "selection"}, "step 1 (--page Нет такой): the drawing has no page 'Нет такой'."},
        {{"--find", "нет такого", "--quit"}, "step 1 (--find нет такого): no shape of the drawing shows 'нет такого'."},
        {{"--click", "1,1", "--run", "5", "--quit"}, "step 2 (--run 5): command 5 cannot run on what the window shows."},
        {{"--run", "12"}, "step 1 (--run 12): there is no command 12 (2 to 11)."},
        {{"--press", "actNONE"}, "step 1 (--press actNONE): window 'order.vsdx — КАЛЕМАР: просмотр чертежа' has no control 'actNONE'."},
        {{"--zoom", "2"}, "unknown option --zoom (kalemar-view --help)."},
    };
    for (const Case& c : cases) {
        const RunResult run = view(c.steps);
        EXPECT_EQ(run.exitCode, 1) << c.message;
        EXPECT_NE(run.err.find("Application Error: Exception"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "") << "the steps after the failed one are dropped";
    }
    const RunResult unattended = view({});
    EXPECT_EQ(unattended.exitCode, 1);
    EXPECT_NE(unattended.err.find("waits for a person"), std::string::npos) << unattended.err;
    const RunResult missing = view({"--quit"}, folder.File("нет.vsdx"));
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("Чертёж не открыт: " + folder.File("нет.vsdx").string()), std::string::npos)
        << missing.err;
}

TEST_F(ViewerRun, AFailingCommandLeavesTheFileAsItWasAndTheWindowOpen)
{
    const std::string before = testsupport::FileBytes(drawing);
    const visio::Shape object = FindElement(first, "Клиент");
    // The numbering writes the numbers, then a step it cannot take fails it.
    const RunResult run = view({"--page", "1", "--run", "7", "--choose", "RzRadioGroup1=0", "--set", "tbCONST=N",
                                "--press", "btnSAVE", "--press", "btnNONE", "--click",
                                pointText(PointToClick(object)), "--print", "shapeData", "--quit"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("Application Error: Exception ui::ScriptError in module kalemar-view"), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("has no control 'btnNONE'"), std::string::npos) << run.err;
    EXPECT_EQ(testsupport::FileBytes(drawing), before);
    // The window went on with the drawing as the file holds it: no number.
    EXPECT_EQ(run.out.substr(0, run.out.find('\n') + 1), "shapeData=Номер\t\n") << run.out;
}

TEST_F(ViewerRun, ADetailPageThatFailsHalfWayIsNotShown)
{
    // The framed procedure has no number to name the page after: the page is
    // added, then the command fails.
    const std::string before = testsupport::FileBytes(drawing);
    const visio::Shape frame = FindElement(first, "Frame");
    const RunResult run = view({"--page", "1", "--click", pointText(PointToClick(frame)), "--run", "11", "--print", "selection",
                                "--page", "2", "--page", "3"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("A page name cannot be empty."), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("step 6 (--page 3): the drawing has no page '3'."), std::string::npos) << run.err;
    EXPECT_EQ(run.out, selectionLine(frame)) << "the selection is kept on the drawing read again";
    EXPECT_EQ(testsupport::FileBytes(drawing), before);
}

// The entity diagram's entities are groups: a name and a list of fields.
TEST_F(ViewerRun, AClickInsideAGroupSelectsTheGroupThenItsMemberThenItsSibling)
{
    const RunResult diagram = testsupport::RunProgram(testsupport::KalemarExecutable(), {"--drawing", drawing.string(), "2"},
                                                      testsupport::HeadlessRunOptions(folder.Path().string()));
    ASSERT_EQ(diagram.exitCode, 0) << diagram.err;
    const fs::path entities = folder.File("Drawing1.vsdx");
    std::unique_ptr<visio::Application> opened = viewertest::OpenSession(entities.string());
    const visio::Page page = opened->ActivePage();
    visio::Shape entity;
    for (int index = 1; index <= page.GetShapes().Count() && !entity; ++index) {
        if (page.GetShapes().Item(index).GetShapes().Count() == 2) {
            entity = page.GetShapes().Item(index);
        }
    }
    ASSERT_TRUE(entity);
    const visio::Shape title = entity.GetShapes().Item(1);
    const visio::Shape fields = entity.GetShapes().Item(2);
    // A member's pin is measured from its group's lower left corner.
    const QPointF corner(entity.Cells("PinX").ResultIU() - entity.Cells("LocPinX").ResultIU(),
                         entity.Cells("PinY").ResultIU() - entity.Cells("LocPinY").ResultIU());
    auto memberPoint = [&](const visio::Shape& member) {
        return (corner + QPointF(member.Cells("PinX").ResultIU(), member.Cells("PinY").ResultIU())) * 25.4;
    };
    const std::string onFields = pointText(memberPoint(fields));
    const RunResult run = view({"--click", onFields, "--print", "selection", "--click", onFields, "--print", "selection",
                                "--click", pointText(memberPoint(title)), "--print", "selection", "--click", "1,1",
                                "--click", onFields, "--print", "selection", "--quit"},
                               entities);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, selectionLine(entity) + selectionLine(fields) + selectionLine(title) + selectionLine(entity));
}

TEST_F(ViewerRun, ANewDrawingOpensInATabOfItsOwnAndTheDrawingStaysInItsTab)
{
    // The steps after --run up to the window's next own step are the
    // command's: --page 1 comes between.
    const RunResult run = view({"--run", "2", "--page", "1", "--print", "tabDRAWINGS", "--find", "Customers", "--print",
                                "selection", "--run", "10", "--choose", "rgTYPE=0", "--press", "btnSAVE", "--press",
                                "btnClose", "--page", "1", "--press", "actCLOSE", "--print", "tabDRAWINGS", "--find",
                                "Клиент", "--quit"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string diagram = folder.File("Drawing1.vsdx").string();
    const std::string book = folder.File("Book1.xlsx").string();
    // The diagram's tab is the second and shown; the search finds the
    // entity's name there.
    EXPECT_EQ(run.out.substr(0, run.out.find("selection=")),
              diagram + "\n" + "tabDRAWINGS=1\n") << run.out;
    EXPECT_NE(run.out.find("\tCustomers\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(book + "\ntabDRAWINGS=0\n"), std::string::npos) << run.out;
    EXPECT_TRUE(fs::exists(book));
}

TEST_F(ViewerRun, APageThatCannotBeReadIsToldWhenItIsShown)
{
    // The second page's part is cut in half; the first page is whole.
    const fs::path broken = folder.File("broken.vsdx");
    const RunResult cut = testsupport::RunProgram(
        "/usr/bin/python3",
        {"-c", "import zipfile,sys\n"
               "with zipfile.ZipFile(sys.argv[1]) as z, zipfile.ZipFile(sys.argv[2], 'w') as o:\n"
               "    for i in z.infolist():\n"
               "        d = z.read(i.filename)\n"
               "        o.writestr(i, d[:len(d) // 2] if i.filename == 'visio/pages/page2.xml' else d)\n",
         drawing.string(), broken.string()});
    ASSERT_EQ(cut.exitCode, 0) << cut.err;
    const visio::Shape customer = FindElement(first, "Клиент");
    const RunResult run = view({"--page", "1", "--click", pointText(PointToClick(customer)), "--print", "selection",
                                "--page", "2", "--print", "selection"},
                               broken);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, selectionLine(customer));
    EXPECT_NE(run.err.find("step 4 (--page 2)"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("/visio/pages/page2.xml: not well-formed XML"), std::string::npos) << run.err;
}

TEST_F(ViewerRun, CommandsThatNeedNoDrawingRunWithoutOne)
{
    const RunResult run = testsupport::RunProgram(testsupport::KalemarViewExecutable(),
                                                  {"--run", "8", "--print", "lbVERSION", "--run", "7", "--quit"},
                                                  testsupport::HeadlessRunOptions(folder.Path().string()));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out.rfind("lbVERSION=", 0), 0u) << run.out;
    EXPECT_NE(run.err.find("step 3 (--run 7): command 7 cannot run on what the window shows."), std::string::npos)
        << run.err;
    EXPECT_EQ(testsupport::FileNamesIn(folder.Path()), std::vector<std::string>{"order.vsdx"}) << "nothing saved";
}

} // namespace
