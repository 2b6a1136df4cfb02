#pragma once

// The files of the open drawings, watched for what other programs write.

#include <QFileSystemWatcher>
#include <QObject>

#include <string>
#include <vector>

namespace viewer {

class DrawingWatch : public QObject {
    Q_OBJECT

public:
    explicit DrawingWatch(QObject* parent = nullptr);

    void Watch(const std::string& path);
    void Forget(const std::string& path);
    // The files that changed since the last call, each once, in the order
    // they changed; they are forgotten as changed.
    std::vector<std::string> TakeChanged();

signals:
    // A watched file changed (or was replaced, or removed).
    void Changed();

private:
    void fileChanged(const QString& path);

    QFileSystemWatcher watcher_;
    std::vector<std::string> changed_;
};

} // namespace viewer
