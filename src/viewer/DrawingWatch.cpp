#include "viewer/DrawingWatch.h"

#include <QFileInfo>

#include <algorithm>

namespace viewer {

DrawingWatch::DrawingWatch(QObject* parent) : QObject(parent)
{
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, &DrawingWatch::fileChanged);
}

void DrawingWatch::Watch(const std::string& path)
{
    watcher_.addPath(QString::fromStdString(path));
}

void DrawingWatch::Forget(const std::string& path)
{
    watcher_.removePath(QString::fromStdString(path));
    changed_.erase(std::remove(changed_.begin(), changed_.end(), path), changed_.end());
}

std::vector<std::string> DrawingWatch::TakeChanged()
{
    std::vector<std::string> changed;
    changed.swap(changed_);
    return changed;
}

void DrawingWatch::fileChanged(const QString& path)
{
    // A file replaced by a rename (as every atomic save does) is watched no
    // more: the new one is.
    if (QFileInfo::exists(path) && !watcher_.files().contains(path)) {
        watcher_.addPath(path);
    }
    const std::string changed = path.toStdString();
    if (std::find(changed_.begin(), changed_.end(), changed) == changed_.end()) {
        changed_.push_back(changed);
    }
    emit Changed();
}

} // namespace viewer
