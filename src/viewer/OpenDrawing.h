#pragma once

// A drawing open in the window: its own session of the engine, the session's
// window that shows it (its page and selection), and what its file on disk
// was when it was last read or written.

#include <sys/types.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "platform/visio/Visio.h"

namespace viewer {

// What tells one state of a file on disk from another.
struct FileStamp {
    bool exists = false;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    bool operator==(const FileStamp& other) const;
};

// The stamp of the file at `path` now.
FileStamp StampOf(const std::string& path);

class OpenDrawing {
public:
    // Opens the drawing at `path` with the bundled stencils, on the page that
    // the drawing marks, nothing selected. Raises what the engine raises for
    // a file it cannot open.
    explicit OpenDrawing(const std::string& path);
    ~OpenDrawing();
    OpenDrawing(const OpenDrawing&) = delete;
    OpenDrawing& operator=(const OpenDrawing&) = delete;

    // The absolute path, and the file name the tab shows.
    const std::string& Path() const { return path_; }
    std::string FileName() const;

    visio::Application& Session() { return *session_; }
    visio::Document Drawing() const { return window_.GetDocument(); }
    // The page the window shows, and its 1-based place among the pages.
    visio::Page ShownPage() const { return window_.GetPage(); }
    int ShownPageIndex() const;
    // Turns the window to page `index` (1-based); the selection is emptied
    // when the page changes. VisioError for a page that does not exist.
    void ShowPage(int index);

    // The selection by shape ID, in order.
    std::vector<int> Selection() const;
    // The first selected shape; empty when nothing is selected.
    visio::Shape FirstSelected() const;
    // Selects the shapes of the shown page with these IDs, in order.
    void Select(const std::vector<int>& ids);

    // Runs command `number` on the window's page and selection exactly as a
    // run of the launcher would (VisioApp, SelectedShape, the queued steps,
    // the documents it changed saved), and returns the files it saved. The
    // window is the session's active one again afterwards. Errors escape;
    // the session then holds what the command did before them, so read the
    // file again (Reload).
    std::vector<std::string> RunCommand(int number);

    // Reads the file again into a new session: the same page (by place, else
    // the drawing's own) and the shapes of the selection that are still
    // there. Raises what the engine raises; the old session is then kept.
    void Reload() { Reload(ShownPageIndex(), Selection()); }
    // The same, on page `pageIndex` with `selection`: what the window showed
    // before a command that failed.
    void Reload(int pageIndex, const std::vector<int>& selection);

    // Whether the file on disk is no longer what was last read or written.
    bool ChangedOnDisk() const { return !(StampOf(path_) == stamp_); }

private:
    void open(const std::string& page);

    std::string path_;
    std::unique_ptr<visio::Application> session_;
    visio::Window window_;
    FileStamp stamp_;
};

} // namespace viewer
