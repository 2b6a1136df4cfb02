#include "viewer/CommandRun.h"

#include "host/CommandSession.h"
#include "host/CurrentError.h"
#include "platform/excel/Excel.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/Script.h"
#include "viewer/OpenDrawing.h"
#include "viewer/ViewerMain.h"

namespace viewer {

namespace {

// Collects the workbooks written while it lives.
class WorkbookWatch {
public:
    explicit WorkbookWatch(std::vector<std::string>& written)
    {
        excel::ObserveWrittenWorkbooks([&written](const std::string& path) { written.push_back(path); });
    }
    ~WorkbookWatch() { excel::ObserveWrittenWorkbooks({}); }
    WorkbookWatch(const WorkbookWatch&) = delete;
    WorkbookWatch& operator=(const WorkbookWatch&) = delete;
};

std::vector<std::string> runOnBlankSession(int number)
{
    visio::SessionOptions options;
    options.stencilFolders = visio::Application::DefaultStencilFolders();
    visio::Application session(options);
    return host::RunCommandOnSession(session, std::to_string(number));
}

} // namespace

CommandOutcome RunCommandFromWindow(OpenDrawing* drawing, int number)
{
    CommandOutcome outcome;
    try {
        const WorkbookWatch watch(outcome.workbooks);
        outcome.saved = drawing != nullptr ? drawing->RunCommand(number) : runOnBlankSession(number);
        outcome.done = true;
    } catch (...) {
        const host::ErrorDescription error = host::DescribeCurrentException();
        const unsigned long long address = host::ErrorCodeAddress(reinterpret_cast<const void*>(&RunViewer));
        ui::Script::Instance().Clear();
        ui::ShowErrorReport(error.typeName, error.message, address);
    }
    return outcome;
}

} // namespace viewer
