#pragma once

// The command line of the drawing window: the drawing to open and the steps
// that drive the window in order once the drawing is drawn.

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ui/Script.h"

namespace viewer {

// An option the window does not know, a step without its value, a second
// drawing.
class ViewerCommandLineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One step of a scripted run.
struct ViewerStep {
    enum Kind {
        Page,           // --page NAME|INDEX: shows that page of the drawing
        Click,          // --click X,Y: a click at X, Y millimetres of the page
        ShiftClick,     // --shift-click X,Y: the same with Shift held
        Find,           // --find TEXT: the search box's Enter with TEXT in it
        Run,            // --run N: command N on the selection
        PrintSelection, // --print selection
        PrintShapeData, // --print shapeData
        Quit,           // --quit
        Window,         // a step of the launcher's kind: for the window, or for the command's windows after --run
    } kind = Quit;
    std::string value;      // the page, the search text
    double x = 0;           // the click point in millimetres from the page's lower left corner
    double y = 0;
    int command = 0;        // Run
    ui::ScriptStep window;  // Window
    std::string text;       // the step as given ("--click 35,250"), for messages
    int number = 0;         // 1-based place among all steps
};

// "step 3 (--click 35,250)", as the launcher's steps are named in messages.
std::string DescribeViewerStep(const ViewerStep& step);

struct ViewerCommandLine {
    bool help = false;    // --help anywhere
    bool version = false; // --version anywhere
    std::string drawing;  // the one argument that is no option; empty: none
    std::vector<ViewerStep> steps;
};

// Reads `arguments` (arguments[0] is the program's path); --help and
// --version anywhere end the reading (help first). ViewerCommandLineError
// for an unknown option, a malformed step or a second drawing; ui::ScriptError
// for a malformed step of the launcher's kind.
ViewerCommandLine ParseViewerCommandLine(const std::vector<std::string>& arguments);

} // namespace viewer
