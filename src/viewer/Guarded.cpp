#include "viewer/Guarded.h"

#include <exception>

#include "platform/ui/GuiApplication.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Script.h"

namespace viewer {

namespace {

void keepStepFailure()
{
    ui::Script::Instance().Fail(std::current_exception());
}

void show(const std::string& message)
{
    try {
        ui::MessageBox(message, ui::GuiApplication::Title(), ui::MB_OK, ui::MB_ICONERROR);
    } catch (const ui::ScriptError&) {
        keepStepFailure();
    }
}

} // namespace

void Guarded(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const ui::ScriptError&) {
        keepStepFailure();
    } catch (const std::exception& error) {
        show(error.what());
    } catch (...) {
        show("Unknown exception");
    }
}

} // namespace viewer
