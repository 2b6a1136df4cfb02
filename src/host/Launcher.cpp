#include "host/Launcher.h"

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "host/CommandLine.h"
#include "host/CommandSession.h"
#include "host/CurrentError.h"
#include "host/HelpText.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/GuiApplication.h"
#include "platform/ui/Script.h"
#include "windows/Unit_Kart_Version.h"

namespace host {

namespace {

void queueSteps(const std::vector<ui::ScriptStep>& steps)
{
    ui::Script& script = ui::Script::Instance();
    script.Clear();
    for (const ui::ScriptStep& step : steps) {
        script.Add(step);
    }
}

int run(const std::vector<std::string>& arguments, std::unique_ptr<visio::Application>& session)
{
    const CommandLine line = ParseCommandLine(arguments);
    if (line.help) {
        std::cout << HelpText();
        std::cout.flush();
        return 0;
    }
    if (line.version) {
        const std::string version = AppVersionText();
        std::cout << ui::GuiApplication::Title() << (version.empty() ? "" : " " + version) << std::endl;
        return 0;
    }
    queueSteps(line.steps);
    session = std::make_unique<visio::Application>(SessionOptionsOf(line));
    RunCommandOnSession(*session, line.commandArgument);
    session.reset();
    return 0;
}

} // namespace

visio::Shape CaptureSelection(const visio::Application& application)
{
    if (application.ActiveWindow().GetSelection().Count() > 0) {
        return application.ActiveWindow().GetSelection().Item(1);
    }
    return visio::Shape();
}

int RunLauncher(int argc, char** argv)
{
    // Kept before Qt takes its own options out of argv: the last argument is
    // the command number whatever it is.
    const std::vector<std::string> arguments(argv, argv + argc);
    ui::GuiApplication application(argc, argv);
    std::unique_ptr<visio::Application> session;
    try {
        return run(arguments, session);
    } catch (...) {
        const ErrorDescription error = DescribeCurrentException();
        const unsigned long long address = ErrorCodeAddress(reinterpret_cast<const void*>(&RunLauncher));
        session.reset();
        ui::ShowErrorReport(error.typeName, error.message, address);
        return 1;
    }
}

} // namespace host
