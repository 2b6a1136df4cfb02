#include "viewer/OpenDrawing.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "host/CommandSession.h"

namespace viewer {

bool FileStamp::operator==(const FileStamp& other) const
{
    return exists == other.exists && inode == other.inode && size == other.size
        && modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
}

FileStamp StampOf(const std::string& path)
{
    FileStamp stamp;
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        return stamp;
    }
    stamp.exists = true;
    stamp.inode = status.st_ino;
    stamp.size = status.st_size;
    stamp.modified = status.st_mtim;
    return stamp;
}

OpenDrawing::OpenDrawing(const std::string& path)
    : path_(std::filesystem::absolute(path).lexically_normal().string())
{
    open(std::string());
}

OpenDrawing::~OpenDrawing() = default;

void OpenDrawing::open(const std::string& page)
{
    visio::SessionOptions options;
    options.drawingPath = path_;
    options.page = page;
    options.stencilFolders = visio::Application::DefaultStencilFolders();
    // The stamp is taken first: a change made while the file is read is a
    // change all the same.
    const FileStamp stamp = StampOf(path_);
    auto session = std::make_unique<visio::Application>(options);
    session_ = std::move(session);
    window_ = session_->ActiveWindow();
    stamp_ = stamp;
}

std::string OpenDrawing::FileName() const
{
    return std::filesystem::path(path_).filename().string();
}

int OpenDrawing::ShownPageIndex() const
{
    const visio::Pages pages = Drawing().GetPages();
    const visio::Page shown = ShownPage();
    for (int index = 1; index <= pages.Count(); ++index) {
        if (pages.Item(index) == shown) {
            return index;
        }
    }
    return 1;
}

void OpenDrawing::ShowPage(int index)
{
    window_.SetPage(Drawing().GetPages().Item(index));
}

std::vector<int> OpenDrawing::Selection() const
{
    std::vector<int> ids;
    const visio::Selection selection = window_.GetSelection();
    for (int index = 1; index <= selection.Count(); ++index) {
        ids.push_back(selection.Item(index).ID());
    }
    return ids;
}

visio::Shape OpenDrawing::FirstSelected() const
{
    const visio::Selection selection = window_.GetSelection();
    return selection.Count() > 0 ? selection.Item(1) : visio::Shape();
}

void OpenDrawing::Select(const std::vector<int>& ids)
{
    std::vector<visio::Shape> shapes;
    const visio::Page page = ShownPage();
    for (int id : ids) {
        if (visio::Shape shape = page.ShapeByID(id)) {
            shapes.push_back(shape);
        }
    }
    window_.SetSelection(shapes);
}

std::vector<std::string> OpenDrawing::RunCommand(int number)
{
    window_.Activate();
    struct ActiveAgain {
        visio::Window& window;
        ~ActiveAgain() { window.Activate(); }
    } activeAgain{window_};
    std::vector<std::string> written = host::RunCommandOnSession(*session_, std::to_string(number));
    if (std::find(written.begin(), written.end(), path_) != written.end()) {
        stamp_ = StampOf(path_);
    }
    return written;
}

void OpenDrawing::Reload(int pageIndex, const std::vector<int>& selection)
{
    const std::string page = std::to_string(pageIndex);
    std::unique_ptr<visio::Application> old = std::move(session_);
    const visio::Window oldWindow = window_;
    try {
        try {
            open(page);
        } catch (const visio::VisioError&) {
            // The page may be gone: the drawing's own page then.
            open(std::string());
        }
    } catch (...) {
        session_ = std::move(old);
        window_ = oldWindow;
        throw;
    }
    Select(selection);
}

} // namespace viewer
