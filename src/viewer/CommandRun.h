#pragma once

// A command run from the drawing window: as the launcher runs it, with the
// error report when it fails and the files it wrote when it does not.

#include <string>
#include <vector>

namespace viewer {

class OpenDrawing;

struct CommandOutcome {
    bool done = false;                  // the command ended normally
    std::vector<std::string> saved;     // drawings saved, in the order of the documents
    std::vector<std::string> workbooks; // workbooks written
};

// Runs command `number` on `drawing`'s page and selection, or, without a
// drawing, on a session of one new blank drawing as the launcher does
// without one. An error that ends the command is shown in the error report,
// the steps its windows did not take are dropped, and the outcome says so;
// the drawing's session then holds what the command did before the error.
CommandOutcome RunCommandFromWindow(OpenDrawing* drawing, int number);

} // namespace viewer
