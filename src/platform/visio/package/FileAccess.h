#pragma once

// What this process may do with a file it is about to replace: the file that a
// path names once its symbolic links are followed, and whether that file and
// its folder take a new version.

#include <string>

namespace visio::pkg {

// The file `path` names: its symbolic links followed (a relative link from the
// link's own folder) until a name that is no link, or does not exist yet.
// VisioError naming `path` when the links go round in a circle.
std::string followLinks(const std::string& path);

// The folder of a file path ("." for a bare name).
std::string folderOf(const std::string& path);

// True when `path` names something this process may not replace the content
// of: the kernel refuses it write access, or nobody has a write bit on it,
// which is its owner's word that it is read-only, binding root too. False
// for a path that does not exist.
bool isReadOnly(const std::string& path);

// Why a new version of the file `path` (links followed) cannot be put in its
// place by this process: the file is read-only for it, or its folder does not
// let it create and rename files. Empty when it can.
std::string whyNotReplaceable(const std::string& path);

} // namespace visio::pkg
