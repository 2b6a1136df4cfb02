#include "platform/visio/package/FileAccess.h"

#include <cerrno>
#include <climits>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/visio/VisioError.h"
#include "platform/visio/package/FileIdentity.h"

namespace visio::pkg {
namespace {

// As the kernel limits the links of one path name.
constexpr int kMaxLinks = 40;

bool readLink(const std::string& path, std::string& target) {
    std::vector<char> buffer(PATH_MAX + 1);
    ssize_t length = ::readlink(path.c_str(), buffer.data(), buffer.size() - 1);
    if (length < 0)
        return false;
    target.assign(buffer.data(), static_cast<std::size_t>(length));
    return true;
}

// Access as the kernel grants it to this process's effective user and groups.
bool mayAccess(const std::string& path, int mode) {
    return ::faccessat(AT_FDCWD, path.c_str(), mode, AT_EACCESS) == 0;
}

} // namespace

std::string folderOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string followLinks(const std::string& path) {
    std::string current = path;
    for (int links = 0; links <= kMaxLinks; ++links) {
        std::string target;
        if (!readLink(current, target))
            return current;
        current = target.front() == '/' || current.find('/') == std::string::npos
                      ? target
                      : folderOf(current) + "/" + target;
    }
    throw VisioError(path + ": too many levels of symbolic links");
}

std::string whyNotReplaceable(const std::string& path) {
    const std::string file = followLinks(path);
    const std::string folder = folderOf(file);
    struct stat st {};
    if (::stat(file.c_str(), &st) == 0 && !mayAccess(file, W_OK))
        return errno == EROFS ? "the file is on a read-only file system" : "the file is read-only";
    if (!mayAccess(folder, W_OK | X_OK)) {
        int error = errno;
        if (error == EROFS)
            return "the file is on a read-only file system";
        return "its folder " + folder + " does not let this user create files (" + systemError(error) + ")";
    }
    return std::string();
}

} // namespace visio::pkg
