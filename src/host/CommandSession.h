#pragma once

// One command run on an open drawing session: what the launcher does once
// per run, and what the drawing window does for each command it runs.

#include <string>
#include <vector>

#include "platform/visio/Visio.h"

namespace host {

// Runs the command that `commandArgument` numbers on the open `session`:
// VisioApp and SelectedShape are set from its active window, the argument is
// converted once they are (EConvertError "'x' is not a valid integer value"),
// the command runs (a number without a command runs nothing), every scripted
// step queued for it must have been used, and every document that the session
// changed is saved, each path written printed on standard output. Returns
// those paths in the order of the documents. VisioApp and SelectedShape are
// cleared on every way out; an error escapes with nothing saved.
std::vector<std::string> RunCommandOnSession(visio::Application& session, const std::string& commandArgument);

// The code address that the error report gives for the error being handled:
// the command that was running when it escaped, else `entry` (the caller's
// own), as an offset into its module.
unsigned long long ErrorCodeAddress(const void* entry);

} // namespace host
