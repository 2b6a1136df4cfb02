#pragma once

// The one way the drawing window's event handlers run, so that no exception
// crosses the Qt event loop.

#include <functional>

namespace viewer {

// Runs `handler`. An error escaping it is shown in a message box captioned
// with the program's title (error icon), and the window stays as it is. A
// scripted step that fails inside it is kept as the run's failure, which the
// step runner reports; the window stays open for the person who may be
// there.
void Guarded(const std::function<void()>& handler);

} // namespace viewer
