// Each command run from the drawing window on what it shows and selects
// gives the same files as the launcher run with the same page, selection and
// steps: the drawing, a new drawing, a database, a workbook, each read back
// by readers of their own (kalemar-dump, the sqlite3 shell, openpyxl).

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <filesystem>
#include <sstream>

#include "ExampleDrawing.h"
#include "model/ElementRows.h"
#include "model/Utils.h"
#include "support/Files.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"
#include "support/WorkbookReaders.h"

namespace {

namespace fs = std::filesystem;
using testsupport::RunProgram;
using testsupport::RunResult;

// A folder with its own copy of the example, one for each program.
struct Workplace {
    testsupport::TempDir folder;
    fs::path drawing = folder.CopyIn(viewertest::ExamplePath, "order.vsdx");
    Workplace()
    {
        testsupport::WriteFileBytes(folder.File("regulation.txt"),
                                    "Кладовщик сверяет накладную.\r\nПринятый товар идёт на склад.\r\n");
    }
    // The steps with "{dir}" replaced by this folder.
    std::vector<std::string> inFolder(std::vector<std::string> steps) const
    {
        for (std::string& step : steps) {
            if (std::size_t at = step.find("{dir}"); at != std::string::npos) {
                step.replace(at, 5, folder.Path().string());
            }
        }
        return steps;
    }
};

struct CommandCase {
    const char* what;
    int command;
    int page;
    std::vector<std::string> select; // element names, found as viewertest::FindElement finds them
    std::vector<std::string> steps;
    void (*prepare)(const visio::Page& page) = nullptr; // done to both copies first
};

// The detail page is named after the framed procedure's number.
void numberFramedProcedure(const visio::Page& page)
{
    WriteProperty(viewertest::FindElement(page, "Проверить наличие"), ProcedureRow::Number, "П-2");
}

const CommandCase kCases[] = {
    {"entity diagram", 2, 1, {}, {}},
    {"two-pane editor", 3, 1, {}, {"--set", "reLEFT=Текст"}},
    {"database export", 4, 1, {}, {"--file", "{dir}/orders.db"}},
    {"object editor", 5, 1, {"Заказ"},
     {"--set", "edtNAIM=Заказ клиента", "--choose", "RzPageControl1=1", "--press", "RzBitBtn1", "--set",
      "edtNAME=Total", "--choose", "cbTYPE=@Float", "--press", "RzBitBtn1", "--press", "btnSAVE"}},
    {"procedure editor", 6, 2, {"Отгрузить"}, {"--set", "edtISP=Экспедитор", "--press", "btnSAVE"}},
    {"numbering", 7, 1, {},
     {"--choose", "RzRadioGroup1=1", "--set", "tbCONST=П-", "--press", "btnSAVE", "--press", "btnClose"}},
    {"about window", 8, 1, {}, {"--print", "lbVERSION"}},
    {"text viewer", 9, 2, {},
     {"--press", "btnOPEN", "--file", "{dir}/regulation.txt", "--mark", "reTEXT=накладную", "--press", "btnOBJECT",
      "--press", "RzBitBtn4"}},
    {"element listing", 10, 1, {}, {"--choose", "rgTYPE=1", "--press", "btnSAVE", "--press", "btnClose"}},
    {"detail page", 11, 1, {"Frame"}, {}, numberFramedProcedure},
};

std::string pointText(QPointF millimetres)
{
    std::ostringstream text;
    text.precision(10);
    text << millimetres.x() << "," << millimetres.y();
    return text.str();
}

// What kalemar-dump reads of a drawing, without the file's own name.
std::string dumped(const fs::path& drawing)
{
    const RunResult dump = RunProgram(testsupport::KalemarDumpExecutable(), {drawing.string()});
    EXPECT_EQ(dump.exitCode, 0) << dump.err;
    QJsonObject root = QJsonDocument::fromJson(QByteArray::fromStdString(dump.out)).object();
    root.remove(QStringLiteral("file"));
    return QJsonDocument(root).toJson().toStdString();
}

std::string schema(const fs::path& database)
{
    const RunResult result = RunProgram("/usr/bin/sqlite3", {database.string(), ".schema"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    return result.out;
}

// Every file of the folder as its own reader sees it, by name.
std::map<std::string, std::string> filesRead(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const std::string& name : testsupport::FileNamesIn(folder)) {
        const fs::path path = folder / name;
        const std::string extension = path.extension().string();
        if (extension == ".vsdx") {
            files[name] = dumped(path);
        } else if (extension == ".db") {
            files[name] = schema(path);
        } else if (extension == ".xlsx") {
            const testsupport::WorkbookFacts book = testsupport::ReadWorkbookWithOpenpyxl(path.string());
            std::string cells;
            for (const auto& row : book.cells) {
                for (const std::string& cell : row) {
                    cells += cell + "\t";
                }
                cells += "\n";
            }
            files[name] = book.error + cells;
        } else {
            files[name] = testsupport::FileBytes(path);
        }
    }
    return files;
}

// The lines of a run's output that are files it wrote, by file name.
std::vector<std::string> writtenNames(const std::string& out)
{
    std::vector<std::string> names;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.front() == '/') {
            names.push_back(fs::path(line).filename().string());
        }
    }
    return names;
}

TEST(ViewerCommands, EachGivesTheFilesTheLauncherGives)
{
    for (const CommandCase& c : kCases) {
        SCOPED_TRACE(c.what);
        Workplace launcherPlace;
        Workplace viewerPlace;
        if (c.prepare != nullptr) {
            for (const Workplace* place : {&launcherPlace, &viewerPlace}) {
                std::unique_ptr<visio::Application> prepared = viewertest::OpenSession(place->drawing.string(), c.page);
                c.prepare(prepared->ActivePage());
                prepared->SaveChangedDocuments();
            }
        }
        std::unique_ptr<visio::Application> session = viewertest::OpenSession(launcherPlace.drawing.string(), c.page);
        const visio::Page page = session->ActivePage();

        std::vector<std::string> launcher{"--drawing", launcherPlace.drawing.string(), "--page", std::to_string(c.page)};
        std::vector<std::string> viewer{viewerPlace.drawing.string(), "--page", std::to_string(c.page)};
        if (!c.select.empty()) {
            launcher.push_back("--select");
        }
        for (const std::string& name : c.select) {
            const visio::Shape shape = viewertest::FindElement(page, name);
            launcher.push_back(std::to_string(shape.ID()));
            viewer.insert(viewer.end(), {"--shift-click", pointText(viewertest::PointToClick(shape))});
        }
        session.reset();
        const std::vector<std::string> launcherSteps = launcherPlace.inFolder(c.steps);
        launcher.insert(launcher.end(), launcherSteps.begin(), launcherSteps.end());
        launcher.push_back(std::to_string(c.command));
        viewer.insert(viewer.end(), {"--run", std::to_string(c.command)});
        const std::vector<std::string> viewerSteps = viewerPlace.inFolder(c.steps);
        viewer.insert(viewer.end(), viewerSteps.begin(), viewerSteps.end());
        viewer.push_back("--quit");

        const RunResult byLauncher = RunProgram(testsupport::KalemarExecutable(), launcher,
                                                testsupport::HeadlessRunOptions(launcherPlace.folder.Path().string()));
        const RunResult byViewer = RunProgram(testsupport::KalemarViewExecutable(), viewer,
                                              testsupport::HeadlessRunOptions(viewerPlace.folder.Path().string()));
        ASSERT_EQ(byLauncher.exitCode, 0) << byLauncher.err;
        ASSERT_EQ(byViewer.exitCode, 0) << byViewer.err;
        EXPECT_EQ(byViewer.err, byLauncher.err);
        EXPECT_EQ(writtenNames(byViewer.out), writtenNames(byLauncher.out));
        EXPECT_EQ(filesRead(viewerPlace.folder.Path()), filesRead(launcherPlace.folder.Path()));
    }
}

} // namespace
