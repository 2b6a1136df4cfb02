#pragma once

// The page as the window shows it: drawn at a zoom on grey desk, scrolled
// and dragged, with the selection's handles over it. A click picks shapes; the
// canvas says what the selection becomes, the window decides.

#include <QAbstractScrollArea>
#include <QTimer>

#include <memory>
#include <optional>
#include <vector>

#include "viewer/PageArtwork.h"
#include "viewer/PageTiles.h"

namespace viewer {

enum class ZoomMode { FitPage, FitWidth, Percent };

class PageCanvas : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit PageCanvas(QWidget* parent = nullptr);

    // The page to show (null: none); the zoom mode stays, the view returns to
    // the page's top left corner unless `keepView`.
    void SetArtwork(std::shared_ptr<const PageArtwork> artwork, bool keepView = false);
    const PageArtwork* Artwork() const { return artwork_.get(); }
    // The selection drawn with handles, by shape ID, first one first.
    void SetSelection(const std::vector<int>& ids);
    const std::vector<int>& Selection() const { return selection_; }

    ZoomMode Mode() const { return mode_; }
    // The zoom in percent of the page's real size.
    double ZoomPercent() const { return percent_; }
    void SetZoomMode(ZoomMode mode);
    // A fixed zoom, kept within 5 % and 3200 %.
    void SetZoomPercent(double percent);
    void ZoomIn();
    void ZoomOut();

    // A click as a person makes it, at `point` in inches from the page's
    // lower left corner: the view first scrolls to show the point.
    void ClickAt(QPointF point, bool shift);
    // Scrolls so that the shape's bounds are in view.
    void ShowShape(int id);

    // Pixels of the viewport for a point of the page (inches, y up), and back.
    QPointF ToViewport(QPointF point) const;
    QPointF ToPage(QPointF pixel) const;
    // Pixels per inch at the current zoom.
    double Scale() const;

    // Paints the view now and returns when it is painted: on the screen once
    // the window is shown there (waiting for that at most `waitMs`), else
    // into an image, which leaves the same tiles ready.
    void PaintNow(int waitMs = 2000);

    // Tiles painted so far (for measuring), and forgetting them.
    int TilesPainted() const { return tiles_.Painted(); }
    void DropTiles();

signals:
    // A click or a rectangle asks for this selection.
    void SelectionPicked(const std::vector<int>& ids);
    void ZoomChanged(double percent);
    // Where the pointer is, in millimetres of the page; nothing off the page.
    void PointerMoved(std::optional<QPointF> millimetres);
    // The first time the page was painted after SetArtwork.
    void Painted();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    QSizeF pagePixels() const;
    QPointF pageOrigin() const;
    void updateScrollBars();
    void applyFitZoom();
    void setScale(double percent, std::optional<QPointF> anchor);
    void prefetchTiles();
    void paintSelection(QPainter& painter) const;
    void pickAt(QPointF pixel, bool shift);
    void pickWithin(const QRectF& pixels, bool shift);

    std::shared_ptr<const PageArtwork> artwork_;
    std::vector<int> selection_;
    ZoomMode mode_ = ZoomMode::FitPage;
    double percent_ = 100;
    PageTiles tiles_;
    QTimer prefetch_;
    bool paintedOnce_ = false;

    enum class Drag { None, Click, Rectangle, Pan } drag_ = Drag::None;
    QPoint pressPixel_;
    QPoint lastPixel_;
    bool pressShift_ = false;
    bool pressOnShape_ = false;
    bool spaceHeld_ = false;
};

} // namespace viewer
