#include "support/Unprivileged.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <stdexcept>

namespace testsupport {

namespace {

// The user nobody and the group nogroup of Debian.
constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;

std::string readAll(int fd)
{
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    return text;
}

void writeAll(int fd, const std::string& text)
{
    for (std::size_t done = 0; done < text.size();) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0)
            return;
        done += static_cast<std::size_t>(n);
    }
}

} // namespace

bool RunningAsRoot()
{
    return ::geteuid() == 0;
}

void GiveToUnprivilegedUser(const std::filesystem::path& path)
{
    if (RunningAsRoot() && ::chown(path.c_str(), kNobody, kNoGroup) != 0)
        throw std::runtime_error("cannot give " + path.string() + " to nobody");
}

RunResult RunUnprivileged(const std::string& program, const std::vector<std::string>& args, const RunOptions& options)
{
    if (!RunningAsRoot())
        return RunProgram(program, args, options);
    std::vector<std::string> wrapped{"--reuid=" + std::to_string(kNobody), "--regid=" + std::to_string(kNoGroup),
                                     "--clear-groups", program};
    wrapped.insert(wrapped.end(), args.begin(), args.end());
    return RunProgram("/usr/bin/setpriv", wrapped, options);
}

std::string InUnprivilegedChild(const std::function<std::string()>& body)
{
    int channel[2];
    if (::pipe(channel) != 0)
        throw std::runtime_error("cannot make a pipe");
    std::fflush(nullptr);
    pid_t child = ::fork();
    if (child < 0)
        throw std::runtime_error("cannot start a child process");
    if (child == 0) {
        ::close(channel[0]);
        std::string result;
        if (RunningAsRoot() && (::setgroups(0, nullptr) != 0 || ::setresgid(kNoGroup, kNoGroup, kNoGroup) != 0 ||
                                ::setresuid(kNobody, kNobody, kNobody) != 0)) {
            result = "failed: cannot become nobody";
        } else {
            try {
                result = body();
            } catch (const std::exception& error) {
                result = std::string("failed: ") + error.what();
            }
        }
        writeAll(channel[1], result);
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string result = readAll(channel[0]);
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return result;
}

} // namespace testsupport
