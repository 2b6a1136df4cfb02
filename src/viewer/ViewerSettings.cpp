#include "viewer/ViewerSettings.h"

#include <QMainWindow>

#include "platform/ui/GuiApplication.h"
#include "platform/ui/WindowPlacement.h"

namespace viewer {

namespace {

const QString FormName = QStringLiteral("TfrmView");
const QString WidthKey = QStringLiteral("Width");
const QString HeightKey = QStringLiteral("Height");
const QString MaximizedKey = QStringLiteral("Maximized");
const QString ZoomModeKey = QStringLiteral("ZoomMode");
const QString ZoomPercentKey = QStringLiteral("Zoom");
const QString SplitterKey = QStringLiteral("PanelWidths");
const QString RecentKey = QStringLiteral("RecentDrawings");

bool remembers()
{
    return !ui::GuiApplication::IsHeadless();
}

ZoomMode zoomModeOf(int stored)
{
    switch (stored) {
    case 1:
        return ZoomMode::FitWidth;
    case 2:
        return ZoomMode::Percent;
    default:
        return ZoomMode::FitPage;
    }
}

int storedZoomMode(ZoomMode mode)
{
    return mode == ZoomMode::FitWidth ? 1 : mode == ZoomMode::Percent ? 2 : 0;
}

} // namespace

ViewerLayout StoredViewerLayout()
{
    ViewerLayout layout;
    if (!remembers()) {
        return layout;
    }
    const ui::FormSettings settings(FormName);
    bool widthRead = false;
    bool heightRead = false;
    const int width = settings.value(WidthKey).toInt(&widthRead);
    const int height = settings.value(HeightKey).toInt(&heightRead);
    if (widthRead && heightRead && width > 100 && height > 100) {
        layout.size = QSize(width, height);
    }
    layout.maximized = settings.value(MaximizedKey, false).toBool();
    layout.zoomMode = zoomModeOf(settings.value(ZoomModeKey, 0).toInt());
    layout.zoomPercent = settings.value(ZoomPercentKey, 100.0).toDouble();
    for (const QVariant& size : settings.value(SplitterKey).toList()) {
        layout.splitterSizes << size.toInt();
    }
    return layout;
}

void RestoreViewerPlace(QMainWindow& window)
{
    if (remembers()) {
        ui::RestorePlacement(window, FormName);
    }
}

void StoreViewerLayout(const QMainWindow& window, const ViewerLayout& layout)
{
    if (!remembers()) {
        return;
    }
    if (!window.isMaximized()) {
        ui::StorePlacement(window, FormName);
    }
    ui::FormSettings settings(FormName);
    if (layout.size) {
        settings.setValue(WidthKey, layout.size->width());
        settings.setValue(HeightKey, layout.size->height());
    }
    settings.setValue(MaximizedKey, layout.maximized);
    settings.setValue(ZoomModeKey, storedZoomMode(layout.zoomMode));
    settings.setValue(ZoomPercentKey, layout.zoomPercent);
    QVariantList sizes;
    for (int size : layout.splitterSizes) {
        sizes << size;
    }
    settings.setValue(SplitterKey, sizes);
}

QStringList RecentDrawings()
{
    if (!remembers()) {
        return {};
    }
    return ui::FormSettings(FormName).value(RecentKey).toStringList();
}

void NoteRecentDrawing(const QString& path)
{
    if (!remembers()) {
        return;
    }
    QStringList recent = RecentDrawings();
    recent.removeAll(path);
    recent.prepend(path);
    while (recent.size() > RecentDrawingCount) {
        recent.removeLast();
    }
    ui::FormSettings(FormName).setValue(RecentKey, recent);
}

} // namespace viewer
