#pragma once

// What the drawing window keeps between runs, with QSettings under the form
// "TfrmView" like the program's other remembered windows: its place and
// size, the zoom, the data panel's width and the drawings opened last.
// Runs without a screen (offscreen) neither read nor store any of it, so
// that a scripted run is the same on every machine and leaves nothing.

#include <QList>
#include <QStringList>

#include <optional>

#include "viewer/PageCanvas.h"

class QMainWindow;

namespace viewer {

struct ViewerLayout {
    std::optional<QSize> size;
    bool maximized = false;
    ZoomMode zoomMode = ZoomMode::FitPage;
    double zoomPercent = 100;
    QList<int> splitterSizes; // the page's width and the data panel's
};

// At most this many drawings opened last are kept.
inline constexpr int RecentDrawingCount = 8;

// The stored layout; the defaults when nothing is stored or in a run
// without a screen.
ViewerLayout StoredViewerLayout();
// Moves `window` to its stored place when that lies on a screen.
void RestoreViewerPlace(QMainWindow& window);
// Stores the window's place and `layout`; nothing in a run without a screen.
void StoreViewerLayout(const QMainWindow& window, const ViewerLayout& layout);

// The drawings opened last, newest first.
QStringList RecentDrawings();
// Puts `path` first among the drawings opened last; nothing in a run
// without a screen.
void NoteRecentDrawing(const QString& path);

} // namespace viewer
