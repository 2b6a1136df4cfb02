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

// Why this process may not write into `path`: an errno value, EACCES also
// when nobody has a write bit on it; 0 when it may or `path` does not exist.
int writeRefusal(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return 0;
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return EACCES;
    return mayAccess(path, W_OK) ? 0 : errno;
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

bool isReadOnly(const std::string& path) { return writeRefusal(path) != 0; }

std::string whyNotReplaceable(const std::string& path) {
    const std::string file = followLinks(path);
    const std::string folder = folderOf(file);
    if (int error = writeRefusal(file))
        return error == EROFS ? "the file is on a read-only file system" : "the file is read-only";
    int error = writeRefusal(folder);
    if (error == 0 && !mayAccess(folder, X_OK))
        error = errno;
    if (error == EROFS)
        return "the file is on a read-only file system";
    if (error != 0)
        return "its folder " + folder + " does not let this user create files (" + systemError(error) + ")";
    return std::string();
}

} // namespace visio::pkg
