#pragma once

// The drawing window's program: kalemar-view [DRAWING] [STEPS].

namespace viewer {

// The whole run: the application object, the command line, the window with
// the drawing, the steps. Returns 0, or 1 when the command line, the drawing,
// a step or a command failed (each told first); --help and --version print
// and return 0.
int RunViewer(int argc, char** argv);

// What `kalemar-view --help` prints.
const char* ViewerHelpText();

} // namespace viewer
