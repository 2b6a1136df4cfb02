#include "viewer/ViewerMain.h"

#include <QApplication>
#include <QIcon>
#include <QTimer>

#include <iostream>
#include <string>
#include <vector>

#include "host/CurrentError.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/GuiApplication.h"
#include "platform/ui/Script.h"
#include "viewer/DrawingTab.h"
#include "viewer/StepRunner.h"
#include "viewer/ViewerCommandLine.h"
#include "viewer/ViewerSettings.h"
#include "viewer/ViewerWindow.h"
#include "windows/Unit_Kart_Version.h"

namespace viewer {

namespace {

const void* entry()
{
    return reinterpret_cast<const void*>(&RunViewer);
}

void reportCurrentError()
{
    const host::ErrorDescription error = host::DescribeCurrentException();
    ui::ShowErrorReport(error.typeName, error.message, host::ModuleOffset(entry()));
}

// The page is drawn before the first step is taken, even where no screen
// asks for it.
void drawNow(ViewerWindow& window)
{
    if (DrawingTab* tab = window.CurrentTab()) {
        tab->Canvas().PaintNow();
    }
}

int runWindow(const ViewerCommandLine& line)
{
    if (ui::GuiApplication::IsHeadless() && line.steps.empty()) {
        throw ui::ScriptError("the window waits for a person: run with a display or give steps (kalemar-view --help)");
    }
    // The desktop finds the program's entry, and its icon, by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("kalemar-view"));
    ViewerWindow window;
    window.setWindowIcon(QIcon::fromTheme(QStringLiteral("kalemar-view")));
    RestoreViewerPlace(window);
    if (StoredViewerLayout().maximized) {
        window.showMaximized();
    } else {
        window.show();
    }
    StepRunner runner(window, line.steps);
    if (!line.drawing.empty() && !window.OpenDrawingFile(line.drawing)) {
        runner.Fail();
        if (ui::GuiApplication::IsHeadless()) {
            return runner.ExitCode();
        }
    }
    int exitCode = 0;
    QObject::connect(&runner, &StepRunner::Finished, &window, [&](int code) {
        exitCode = code;
        window.close();
    });
    QObject::connect(&window, &ViewerWindow::WindowClosed, qApp, [&] { QCoreApplication::exit(runner.ExitCode()); });
    QTimer::singleShot(0, &window, [&] {
        drawNow(window);
        runner.Start();
    });
    const int loopCode = QApplication::exec();
    return std::max(loopCode, std::max(exitCode, runner.ExitCode()));
}

} // namespace

const char* ViewerHelpText()
{
    return R"(Usage: kalemar-view [DRAWING.vsdx] [STEPS]

Shows a drawing: its pages as tabs, each drawn as a reader draws it. A click
selects the shape under the pointer (a click on a selected group selects its
member there); Shift adds to the selection or takes a shape out; a drag on
empty paper selects the shapes wholly inside the rectangle; Esc or a click
on empty paper selects nothing. Ctrl and the wheel zoom at the pointer, the
middle button or Space and the left button drag the page. The panel on the
right shows the first selected shape's data; the search box finds shapes by
ID, name, element number or text on every page. The menu and the tool bar
"Команды" run commands 2 to 11 on the page and selection shown, exactly as
kalemar --drawing DRAWING --page P --select S... N would; the drawing is
saved when a command changed it, and the page shows the result.

Steps, taken in order once the drawing is drawn:
  --page NAME|INDEX      shows a page, by name or 1-based place
  --click X,Y            a click at X, Y millimetres from the page's lower
                         left corner
  --shift-click X,Y      the same with Shift held
  --find TEXT            the search box's Enter with TEXT in it
  --run N                runs command N on the selection; the steps of the
                         kinds below that follow it, up to the next step of
                         this list, drive the command's windows
  --print selection      a line selection=ID<TAB>Name<TAB>shown text for each
                         selected shape, in selection order
  --print shapeData      a line shapeData=Label<TAB>Value for each property
                         row of the shape the data panel shows
  --quit                 ends the run
and kalemar's steps (kalemar --help): --set, --tick, --untick, --choose,
--mark, --press, --print NAME, --answer, --file, --cancel. Outside a command
they act on this window's own controls (edtFIND, the actions actOPEN,
actRUN5, ... by name) and on the boxes and dialogs those open.

Without a display the window runs on Qt's offscreen platform, needs steps,
and ends when they are done.

Exit codes:
  0  the steps ran and every command ended normally
  1  the command line, the drawing, a step or a command failed; the error
     was shown first (a step that fails drops the steps after it, a command
     that fails leaves its drawing as the file holds it and the steps go on)
)";
}

int RunViewer(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv, argv + argc);
    ui::GuiApplication application(argc, argv);
    try {
        const ViewerCommandLine line = ParseViewerCommandLine(arguments);
        if (line.help) {
            std::cout << ViewerHelpText() << std::flush;
            return 0;
        }
        if (line.version) {
            const std::string version = AppVersionText();
            std::cout << ui::GuiApplication::Title() << (version.empty() ? "" : " " + version) << std::endl;
            return 0;
        }
        return runWindow(line);
    } catch (...) {
        reportCurrentError();
        return 1;
    }
}

} // namespace viewer
