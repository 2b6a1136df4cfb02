#include "viewer/StepRunner.h"

#include <QTimer>

#include <exception>
#include <iostream>

#include "host/CurrentError.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/GuiApplication.h"
#include "platform/ui/Script.h"
#include "platform/ui/StepActions.h"
#include "viewer/DrawingTab.h"
#include "viewer/ShapeDataPanel.h"
#include "viewer/ViewerCommands.h"
#include "viewer/ViewerMain.h"
#include "viewer/ViewerWindow.h"

namespace viewer {

namespace {

[[noreturn]] void refuse(const ViewerStep& step, const std::string& why)
{
    throw ui::ScriptError(DescribeViewerStep(step) + ": " + why);
}

DrawingTab& openTab(ViewerWindow& window, const ViewerStep& step)
{
    DrawingTab* tab = window.CurrentTab();
    if (tab == nullptr) {
        refuse(step, "no drawing is open");
    }
    return *tab;
}

void printLine(const std::string& line)
{
    std::cout << line << '\n';
}

} // namespace

std::string PrintedValue(const std::string& text)
{
    std::string printed;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            continue;
        }
        if (text[i] == '\n' || text[i] == '\r') {
            printed += "\\n";
        } else {
            printed += text[i];
        }
    }
    return printed;
}

StepRunner::StepRunner(ViewerWindow& window, std::vector<ViewerStep> steps)
    : window_(window), steps_(steps.begin(), steps.end())
{
}

void StepRunner::Start()
{
    QTimer::singleShot(0, this, &StepRunner::next);
}

void StepRunner::next()
{
    if (ended_ || window_.Closed()) {
        return;
    }
    if (steps_.empty()) {
        if (ui::GuiApplication::IsHeadless()) {
            end();
        }
        return;
    }
    const ViewerStep step = steps_.front();
    steps_.pop_front();
    try {
        perform(step);
    } catch (...) {
        failed_ = true;
        steps_.clear();
        ui::Script::Instance().Clear();
        host::ErrorDescription error = host::DescribeCurrentException();
        // A step's own refusal names the step; what the drawing refused is
        // told with the step that met it.
        if (error.message.rfind("step ", 0) != 0) {
            error.message = DescribeViewerStep(step) + ": " + error.message;
        }
        ui::ShowErrorReport(error.typeName, error.message,
                            host::ModuleOffset(reinterpret_cast<const void*>(&RunViewer)));
    }
    std::cout.flush();
    if (!ended_) {
        QTimer::singleShot(0, this, &StepRunner::next);
    }
}

void StepRunner::perform(const ViewerStep& step)
{
    switch (step.kind) {
    case ViewerStep::Page:
        showPage(step);
        break;
    case ViewerStep::Click:
    case ViewerStep::ShiftClick:
        click(step);
        break;
    case ViewerStep::Find:
        find(step);
        break;
    case ViewerStep::Run:
        runCommand(step);
        break;
    case ViewerStep::PrintSelection:
        printSelection();
        break;
    case ViewerStep::PrintShapeData:
        printShapeData();
        break;
    case ViewerStep::Quit:
        end();
        break;
    case ViewerStep::Window:
        queueWindowSteps(&step);
        performOnWindow();
        break;
    }
}

void StepRunner::queueWindowSteps(const ViewerStep* first)
{
    ui::Script& script = ui::Script::Instance();
    script.Clear();
    if (first != nullptr) {
        script.Add(first->window);
    }
    while (!steps_.empty() && steps_.front().kind == ViewerStep::Window) {
        script.Add(steps_.front().window);
        steps_.pop_front();
    }
}

// Steps on the window itself, as a person would use its controls; one that
// opens a dialog or box hands the steps after it to that.
void StepRunner::performOnWindow()
{
    ui::Script& script = ui::Script::Instance();
    while (!script.Empty() && !script.Failed() && !window_.Closed()) {
        const ui::ScriptStep step = script.Take();
        try {
            ui::PerformStep(window_, step);
        } catch (...) {
            script.Fail(std::current_exception());
        }
    }
    if (std::exception_ptr failure = script.TakeFailure()) {
        std::rethrow_exception(failure);
    }
    script.CheckAllUsed();
}

void StepRunner::runCommand(const ViewerStep& step)
{
    if (FindViewerCommand(step.command) == nullptr) {
        refuse(step, "there is no command " + std::to_string(step.command) + " (2 to 11)");
    }
    if (!window_.CanRun(step.command)) {
        refuse(step, "command " + std::to_string(step.command) + " cannot run on what the window shows");
    }
    queueWindowSteps(nullptr);
    if (!window_.RunViewerCommand(step.command)) {
        failed_ = true;
    }
}

void StepRunner::click(const ViewerStep& step)
{
    DrawingTab& tab = openTab(window_, step);
    constexpr double MillimetresPerInch = 25.4;
    tab.Canvas().ClickAt(QPointF(step.x / MillimetresPerInch, step.y / MillimetresPerInch),
                         step.kind == ViewerStep::ShiftClick);
}

void StepRunner::find(const ViewerStep& step)
{
    openTab(window_, step);
    if (!window_.FindNext(step.value)) {
        refuse(step, "no shape of the drawing shows '" + step.value + "'");
    }
}

void StepRunner::showPage(const ViewerStep& step)
{
    DrawingTab& tab = openTab(window_, step);
    const int index = tab.PageIndexOf(step.value);
    if (index == 0) {
        refuse(step, "the drawing has no page '" + step.value + "'");
    }
    tab.ShowPage(index);
}

void StepRunner::printSelection() const
{
    DrawingTab* tab = window_.CurrentTab();
    if (tab == nullptr) {
        return;
    }
    const visio::Page page = tab->Drawing().ShownPage();
    for (int id : tab->Drawing().Selection()) {
        const visio::Shape shape = page.ShapeByID(id);
        printLine("selection=" + std::to_string(id) + "\t" + PrintedValue(shape.Name()) + "\t" +
                  PrintedValue(shape.ShownText()));
    }
}

void StepRunner::printShapeData() const
{
    const std::optional<ShapeFacts>& facts = window_.DataPanel().Facts();
    if (!facts) {
        return;
    }
    for (const ShapeRow& row : facts->properties) {
        printLine("shapeData=" + PrintedValue(row.label) + "\t" + PrintedValue(row.value));
    }
}

void StepRunner::end()
{
    if (ended_) {
        return;
    }
    ended_ = true;
    steps_.clear();
    emit Finished(ExitCode());
}

} // namespace viewer
