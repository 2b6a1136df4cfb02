#include "viewer/PageCanvas.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QWindow>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include "viewer/ClickSelection.h"

namespace viewer {

namespace {

// Grey desk around the page, in pixels.
constexpr int Margin = 24;
// How near a line a click still hits it, in pixels.
constexpr double HitTolerance = 4;
constexpr double MinPercent = 5;
constexpr double MaxPercent = 3200;
constexpr double ZoomStep = 1.25;
constexpr int HandleSize = 7;

const QColor DeskColour(0xC8, 0xCC, 0xD2);
const QColor SelectionColour(0x1A, 0x73, 0xE8);

} // namespace

PageCanvas::PageCanvas(QWidget* parent) : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("pgCANVAS"));
    viewport()->setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setSingleStep(20);
    prefetch_.setSingleShot(true);
    prefetch_.setInterval(0);
    connect(&prefetch_, &QTimer::timeout, this, &PageCanvas::prefetchTiles);
}

double PageCanvas::Scale() const
{
    return percent_ / 100.0 * logicalDpiX();
}

QSizeF PageCanvas::pagePixels() const
{
    if (!artwork_) {
        return {};
    }
    const QSizeF page = artwork_->PageSize();
    return {std::ceil(page.width() * Scale()), std::ceil(page.height() * Scale())};
}

// The page's top left corner in the viewport: centred while it is narrower
// than the view, else scrolled.
QPointF PageCanvas::pageOrigin() const
{
    const QSizeF page = pagePixels();
    const QSize view = viewport()->size();
    const double x = page.width() + 2 * Margin <= view.width() ? (view.width() - page.width()) / 2
                                                                : Margin - horizontalScrollBar()->value();
    const double y = page.height() + 2 * Margin <= view.height() ? (view.height() - page.height()) / 2
                                                                  : Margin - verticalScrollBar()->value();
    return {std::floor(x), std::floor(y)};
}

QPointF PageCanvas::ToViewport(QPointF point) const
{
    const QPointF origin = pageOrigin();
    const double height = artwork_ ? artwork_->PageSize().height() : 0;
    return {origin.x() + point.x() * Scale(), origin.y() + (height - point.y()) * Scale()};
}

QPointF PageCanvas::ToPage(QPointF pixel) const
{
    const QPointF origin = pageOrigin();
    const double height = artwork_ ? artwork_->PageSize().height() : 0;
    return {(pixel.x() - origin.x()) / Scale(), height - (pixel.y() - origin.y()) / Scale()};
}

void PageCanvas::SetArtwork(std::shared_ptr<const PageArtwork> artwork, bool keepView)
{
    artwork_ = std::move(artwork);
    paintedOnce_ = false;
    DropTiles();
    applyFitZoom();
    updateScrollBars();
    if (!keepView) {
        horizontalScrollBar()->setValue(0);
        verticalScrollBar()->setValue(0);
    }
    viewport()->update();
}

void PageCanvas::SetSelection(const std::vector<int>& ids)
{
    selection_ = ids;
    viewport()->update();
}

void PageCanvas::DropTiles()
{
    tiles_.Reset(artwork_, Scale(), devicePixelRatioF());
    prefetch_.stop();
}

void PageCanvas::SetZoomMode(ZoomMode mode)
{
    mode_ = mode;
    applyFitZoom();
}

void PageCanvas::SetZoomPercent(double percent)
{
    mode_ = ZoomMode::Percent;
    setScale(percent, std::nullopt);
}

void PageCanvas::ZoomIn()
{
    SetZoomPercent(percent_ * ZoomStep);
}

void PageCanvas::ZoomOut()
{
    SetZoomPercent(percent_ / ZoomStep);
}

void PageCanvas::applyFitZoom()
{
    if (!artwork_ || mode_ == ZoomMode::Percent) {
        return;
    }
    const QSizeF page = artwork_->PageSize();
    const double dpi = logicalDpiX();
    const double width = viewport()->width();
    const double height = viewport()->height();
    // A pixel to spare: the page's size is rounded up to whole pixels, and
    // one too many would call for a scroll bar.
    const double byWidth = (width - 2 * Margin - 1) / (page.width() * dpi) * 100;
    const double byHeight = (height - 2 * Margin - 1) / (page.height() * dpi) * 100;
    const double percent = mode_ == ZoomMode::FitWidth ? byWidth : std::min(byWidth, byHeight);
    setScale(percent, std::nullopt);
}

// Changes the zoom keeping the page point under `anchor` (a viewport pixel;
// the view's centre when none) where it is.
void PageCanvas::setScale(double percent, std::optional<QPointF> anchor)
{
    percent = std::clamp(percent, MinPercent, MaxPercent);
    const QPointF pixel = anchor.value_or(QPointF(viewport()->width() / 2.0, viewport()->height() / 2.0));
    const QPointF kept = ToPage(pixel);
    const bool changed = std::abs(percent - percent_) > 1e-9;
    percent_ = percent;
    if (changed) {
        DropTiles();
    }
    updateScrollBars();
    if (artwork_) {
        const QPointF now = ToViewport(kept);
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + static_cast<int>(std::lround(now.x() - pixel.x())));
        verticalScrollBar()->setValue(verticalScrollBar()->value() + static_cast<int>(std::lround(now.y() - pixel.y())));
    }
    viewport()->update();
    if (changed) {
        emit ZoomChanged(percent_);
    }
}

void PageCanvas::updateScrollBars()
{
    const QSizeF page = pagePixels();
    const QSize view = viewport()->size();
    const int width = static_cast<int>(page.width()) + 2 * Margin;
    const int height = static_cast<int>(page.height()) + 2 * Margin;
    horizontalScrollBar()->setRange(0, std::max(0, width - view.width()));
    horizontalScrollBar()->setPageStep(view.width());
    verticalScrollBar()->setRange(0, std::max(0, height - view.height()));
    verticalScrollBar()->setPageStep(view.height());
}

void PageCanvas::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    applyFitZoom();
    updateScrollBars();
}

void PageCanvas::scrollContentsBy(int, int)
{
    viewport()->update();
}

// Tiles just outside the view are painted while nothing else happens, so that
// a pan finds them ready.
void PageCanvas::prefetchTiles()
{
    if (!artwork_) {
        return;
    }
    const QRectF around = QRectF(viewport()->rect())
                              .adjusted(-PageTiles::TileSize, -PageTiles::TileSize, PageTiles::TileSize,
                                        PageTiles::TileSize);
    if (tiles_.PaintOneMissing(pageOrigin(), pagePixels(), around)) {
        prefetch_.start();
    }
}

void PageCanvas::paintSelection(QPainter& painter) const
{
    if (!artwork_) {
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    bool first = true;
    for (int id : selection_) {
        const QRectF bounds = artwork_->Bounds(id);
        if (bounds.isNull()) {
            continue;
        }
        const QRectF box = QRectF(ToViewport(bounds.bottomLeft()), ToViewport(bounds.topRight())).normalized()
                               .adjusted(-2, -2, 2, 2);
        painter.setPen(QPen(SelectionColour, 1, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(box);
        const QPointF centre = box.center();
        const QPointF handles[] = {box.topLeft(), {centre.x(), box.top()}, box.topRight(), {box.right(), centre.y()},
                                   box.bottomRight(), {centre.x(), box.bottom()}, box.bottomLeft(), {box.left(), centre.y()}};
        painter.setPen(QPen(SelectionColour, 1));
        painter.setBrush(first ? SelectionColour : QColor(Qt::white));
        for (const QPointF& handle : handles) {
            painter.drawRect(QRectF(handle.x() - HandleSize / 2.0, handle.y() - HandleSize / 2.0, HandleSize, HandleSize));
        }
        first = false;
    }
    painter.restore();
}

void PageCanvas::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    painter.fillRect(event->rect(), DeskColour);
    if (!artwork_) {
        return;
    }
    const QRectF page(pageOrigin(), pagePixels());
    painter.fillRect(page.translated(3, 3), QColor(0, 0, 0, 60));
    tiles_.Paint(painter, pageOrigin(), pagePixels(), QRectF(event->rect()));
    painter.setPen(QColor(0x70, 0x74, 0x7A));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(page.adjusted(-0.5, -0.5, 0.5, 0.5));
    paintSelection(painter);
    if (drag_ == Drag::Rectangle) {
        painter.setPen(QPen(SelectionColour, 1, Qt::DashLine));
        painter.setBrush(QColor(SelectionColour.red(), SelectionColour.green(), SelectionColour.blue(), 40));
        painter.drawRect(QRect(pressPixel_, lastPixel_).normalized());
    }
    prefetch_.start();
    if (!paintedOnce_) {
        paintedOnce_ = true;
        emit Painted();
    }
}

void PageCanvas::pickAt(QPointF pixel, bool shift)
{
    if (!artwork_) {
        return;
    }
    const std::vector<int> chain = artwork_->ChainAt(ToPage(pixel), HitTolerance / Scale());
    const int picked = ShapeToPick(chain, selection_, [&](int id) { return artwork_->ParentOf(id); }, shift);
    emit SelectionPicked(SelectionAfterClick(selection_, picked, shift));
}

void PageCanvas::pickWithin(const QRectF& pixels, bool shift)
{
    if (!artwork_) {
        return;
    }
    const QRectF page = QRectF(ToPage(pixels.topLeft()), ToPage(pixels.bottomRight())).normalized();
    emit SelectionPicked(SelectionAfterRectangle(selection_, artwork_->TopLevelWithin(page), shift));
}

void PageCanvas::mousePressEvent(QMouseEvent* event)
{
    pressPixel_ = lastPixel_ = event->position().toPoint();
    pressShift_ = event->modifiers().testFlag(Qt::ShiftModifier);
    if (event->button() == Qt::MiddleButton || (event->button() == Qt::LeftButton && spaceHeld_)) {
        drag_ = Drag::Pan;
        viewport()->setCursor(Qt::ClosedHandCursor);
    } else if (event->button() == Qt::LeftButton) {
        drag_ = Drag::Click;
        pressOnShape_ = artwork_ && !artwork_->ChainAt(ToPage(pressPixel_), HitTolerance / Scale()).empty();
    }
    event->accept();
}

void PageCanvas::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pixel = event->position().toPoint();
    if (artwork_) {
        const QPointF point = ToPage(pixel);
        const QSizeF page = artwork_->PageSize();
        const bool onPage = point.x() >= 0 && point.y() >= 0 && point.x() <= page.width() && point.y() <= page.height();
        emit PointerMoved(onPage ? std::optional<QPointF>(point * 25.4) : std::nullopt);
    }
    if (drag_ == Drag::Pan) {
        const QPoint delta = pixel - lastPixel_;
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - delta.x());
        verticalScrollBar()->setValue(verticalScrollBar()->value() - delta.y());
    } else if (drag_ == Drag::Click && !pressOnShape_
               && (pixel - pressPixel_).manhattanLength() >= QApplication::startDragDistance()) {
        drag_ = Drag::Rectangle;
    }
    lastPixel_ = pixel;
    if (drag_ == Drag::Rectangle) {
        viewport()->update();
    }
}

void PageCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    const Drag drag = drag_;
    drag_ = Drag::None;
    viewport()->unsetCursor();
    if (drag == Drag::Click && event->button() == Qt::LeftButton) {
        pickAt(pressPixel_, pressShift_);
    } else if (drag == Drag::Rectangle) {
        pickWithin(QRectF(pressPixel_, event->position()).normalized(), pressShift_);
        viewport()->update();
    }
    event->accept();
}

void PageCanvas::wheelEvent(QWheelEvent* event)
{
    if (!event->modifiers().testFlag(Qt::ControlModifier)) {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    const int steps = event->angleDelta().y() / 120;
    if (steps != 0) {
        mode_ = ZoomMode::Percent;
        setScale(percent_ * std::pow(ZoomStep, steps), event->position());
    }
    event->accept();
}

void PageCanvas::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        emit SelectionPicked({});
        break;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        ZoomIn();
        break;
    case Qt::Key_Minus:
        ZoomOut();
        break;
    case Qt::Key_Space:
        if (!event->isAutoRepeat()) {
            spaceHeld_ = true;
            viewport()->setCursor(Qt::OpenHandCursor);
        }
        break;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

void PageCanvas::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
        spaceHeld_ = false;
        viewport()->unsetCursor();
    }
    QAbstractScrollArea::keyReleaseEvent(event);
}

void PageCanvas::ShowShape(int id)
{
    if (!artwork_) {
        return;
    }
    const QRectF bounds = artwork_->Bounds(id);
    const QPointF centre = ToViewport(bounds.center());
    const QRect view = viewport()->rect();
    if (!view.adjusted(Margin, Margin, -Margin, -Margin).contains(centre.toPoint())) {
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + static_cast<int>(centre.x() - view.center().x()));
        verticalScrollBar()->setValue(verticalScrollBar()->value() + static_cast<int>(centre.y() - view.center().y()));
    }
}

void PageCanvas::PaintNow(int waitMs)
{
    QElapsedTimer waited;
    waited.start();
    while (isVisible() && (window()->windowHandle() == nullptr || !window()->windowHandle()->isExposed())
           && waited.elapsed() < waitMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    if (window()->windowHandle() != nullptr && window()->windowHandle()->isExposed()) {
        viewport()->repaint();
        return;
    }
    QImage image(viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    viewport()->render(&image);
}

void PageCanvas::ClickAt(QPointF point, bool shift)
{
    QPointF pixel = ToViewport(point);
    const QRect view = viewport()->rect();
    if (!view.contains(pixel.toPoint())) {
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + static_cast<int>(pixel.x() - view.center().x()));
        verticalScrollBar()->setValue(verticalScrollBar()->value() + static_cast<int>(pixel.y() - view.center().y()));
        pixel = ToViewport(point);
    }
    const Qt::KeyboardModifiers modifiers = shift ? Qt::ShiftModifier : Qt::NoModifier;
    const QPointF global = viewport()->mapToGlobal(pixel);
    QMouseEvent press(QEvent::MouseButtonPress, pixel, global, Qt::LeftButton, Qt::LeftButton, modifiers);
    QApplication::sendEvent(viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, pixel, global, Qt::LeftButton, Qt::NoButton, modifiers);
    QApplication::sendEvent(viewport(), &release);
}

} // namespace viewer
