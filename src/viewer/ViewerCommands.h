#pragma once

// The commands as the drawing window offers them: their Russian names and
// when each can run on what the window shows.

#include <span>

#include "platform/visio/Visio.h"

namespace viewer {

struct ViewerCommand {
    int number;
    const char* title; // the menu item
    const char* label; // the tool bar button
    const char* hint;  // the tool tip: what it does and what it needs
};

// The commands 2 to 11 in number order.
std::span<const ViewerCommand> ViewerCommands();

// The command of `number`; null for numbers without one.
const ViewerCommand* FindViewerCommand(int number);

// A detail frame: a shape named after the stencil's "Frame" master.
bool IsDetailFrame(const visio::Shape& shape);

// Whether command `number` can run now: 3 and 8 always; the others on an open
// drawing (`drawingOpen`); 5 only when the first selected shape (`first`,
// empty when nothing is selected) is an object, 6 a procedure, 11 a detail
// frame. False for numbers without a command.
bool CommandCanRun(int number, bool drawingOpen, const visio::Shape& first);

} // namespace viewer
