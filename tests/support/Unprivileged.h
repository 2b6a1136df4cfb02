#pragma once

// Running as a user without privileges, so that file permissions bind: root
// (as CI runs) becomes the user nobody, anyone else stays who they are. The
// build folder must be open to others (as a checkout usually is), so that
// nobody reaches the program and its stencils.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/RunProgram.h"

namespace testsupport {

// True when the tests run as root, which the unprivileged runs leave for nobody.
bool RunningAsRoot();

// Makes `path` belong to the user the unprivileged runs run as (nobody and its
// group under root; nothing changes otherwise).
void GiveToUnprivilegedUser(const std::filesystem::path& path);

// Runs `program` as the unprivileged user (through setpriv under root).
RunResult RunUnprivileged(const std::string& program, const std::vector<std::string>& args,
                          const RunOptions& options = {});

// Calls `body` in a child process that runs as the unprivileged user and
// returns the text it returned, or "failed: <what>" when it raised.
std::string InUnprivilegedChild(const std::function<std::string()>& body);

} // namespace testsupport
