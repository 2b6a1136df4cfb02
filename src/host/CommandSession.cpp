#include "host/CommandSession.h"

#include <exception>
#include <iostream>

#include "host/Commands.h"
#include "host/CurrentError.h"
#include "host/Globals.h"
#include "host/Launcher.h"
#include "model/Utils.h"
#include "platform/ui/Script.h"

namespace host {

namespace {

// The command whose code was running when an error escaped; null outside
// commands and once a command has ended normally.
const void* runningCommand = nullptr;

template <typename Function>
const void* codeOf(Function* function)
{
    return reinterpret_cast<const void*>(function);
}

void runCommandNumber(int number)
{
    const CommandEntry* command = FindCommand(number);
    if (command == nullptr) {
        return;
    }
    // A drawing that cannot be saved is found out before any window shows.
    CheckMayRun(*command, *VisioApp);
    runningCommand = command->run == nullptr ? nullptr : codeOf(command->run);
    RunCommand(*command);
    runningCommand = nullptr;
}

// A step failure that no window raised again still ends the run, and so do
// steps that nothing used.
void finishScript()
{
    ui::Script& script = ui::Script::Instance();
    if (std::exception_ptr failure = script.TakeFailure()) {
        std::rethrow_exception(failure);
    }
    script.CheckAllUsed();
}

std::vector<std::string> saveChangedDocuments(visio::Application& session)
{
    std::vector<std::string> written = session.SaveChangedDocuments();
    for (const std::string& path : written) {
        std::cout << path << '\n';
    }
    std::cout.flush();
    return written;
}

// VisioApp and SelectedShape hold the session only while its command runs.
class SessionGlobals {
public:
    explicit SessionGlobals(visio::Application& session) { VisioApp = &session; }
    ~SessionGlobals()
    {
        SelectedShape = visio::Shape();
        VisioApp = nullptr;
    }
    SessionGlobals(const SessionGlobals&) = delete;
    SessionGlobals& operator=(const SessionGlobals&) = delete;
};

} // namespace

std::vector<std::string> RunCommandOnSession(visio::Application& session, const std::string& commandArgument)
{
    runningCommand = nullptr;
    SessionGlobals globals(session);
    SelectedShape = CaptureSelection(session);
    // The number is read only once the session is open, so an argument error
    // is reported after the drawing was reached.
    runCommandNumber(StrToInt(commandArgument));
    finishScript();
    return saveChangedDocuments(session);
}

unsigned long long ErrorCodeAddress(const void* entry)
{
    return ModuleOffset(runningCommand != nullptr ? runningCommand : entry);
}

} // namespace host
