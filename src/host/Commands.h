#pragma once

// The commands of the system by number, as the last argument selects them.

#include <span>
#include <stdexcept>

#include "platform/visio/Visio.h"

namespace host {

// A command whose subsystem this build does not have yet.
class CommandNotAvailableError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A command runs on VisioApp and SelectedShape and returns when it is done
// (when its window has closed); its errors escape to the launcher.
using CommandFunction = void (*)();

// A command that would change the drawing, refused before it starts because
// the drawing's file cannot be saved.
class DrawingNotWritableError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct CommandEntry {
    int number;
    const char* description; // for the help text
    CommandFunction run;     // null while the command is not built
    bool changesDrawing;     // may change the open drawing, which is then saved
};

// The commands 2 to 11 in number order.
std::span<const CommandEntry> CommandTable();

// The command of `number`; null for numbers that run nothing (0, 1, 12, -5).
const CommandEntry* FindCommand(int number);

// Whether `command` may run on the session's active drawing: a command that
// changes the drawing needs a drawing whose file can be saved in place.
// Raises DrawingNotWritableError naming the file and the reason otherwise;
// commands that only read the drawing always may. Asked before the command
// starts, so that no window shows and nothing is typed in vain.
void CheckMayRun(const CommandEntry& command, const visio::Application& session);

// Runs the command; CommandNotAvailableError "Command N is not available yet"
// when it is not built.
void RunCommand(const CommandEntry& command);

} // namespace host
