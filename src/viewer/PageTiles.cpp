#include "viewer/PageTiles.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace viewer {

namespace {

constexpr int CacheKilobytes = 96 * 1024;

quint64 tileKey(int column, int row)
{
    return (static_cast<quint64>(static_cast<quint32>(column)) << 32) | static_cast<quint32>(row);
}

} // namespace

PageTiles::PageTiles()
{
    tiles_.setMaxCost(CacheKilobytes);
}

void PageTiles::Reset(std::shared_ptr<const PageArtwork> artwork, double scale, qreal pixelRatio)
{
    artwork_ = std::move(artwork);
    scale_ = scale;
    pixelRatio_ = pixelRatio;
    tiles_.clear();
}

PageTiles::Span PageTiles::spanOf(QPointF origin, const QRectF& visible)
{
    auto cell = [](double pixels) { return static_cast<int>(std::floor(pixels / TileSize)); };
    return {cell(visible.left() - origin.x()), cell(visible.right() - origin.x() - 1),
            cell(visible.top() - origin.y()), cell(visible.bottom() - origin.y() - 1)};
}

const QPixmap* PageTiles::tile(int column, int row)
{
    const quint64 key = tileKey(column, row);
    if (const QPixmap* kept = tiles_.object(key)) {
        return kept;
    }
    auto* pixmap = new QPixmap(static_cast<int>(TileSize * pixelRatio_), static_cast<int>(TileSize * pixelRatio_));
    pixmap->setDevicePixelRatio(pixelRatio_);
    pixmap->fill(Qt::white);
    {
        QPainter painter(pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF pixels(column * TileSize, row * TileSize, TileSize, TileSize);
        painter.translate(-pixels.topLeft());
        painter.setClipRect(pixels);
        artwork_->Paint(painter, scale_, pixels);
    }
    ++painted_;
    const int kilobytes = std::max(1, pixmap->width() * pixmap->height() * 4 / 1024);
    tiles_.insert(key, pixmap, kilobytes);
    return tiles_.object(key);
}

void PageTiles::Paint(QPainter& painter, QPointF origin, QSizeF pageSize, const QRectF& area)
{
    const QRectF page(origin, pageSize);
    const QRectF visible = page.intersected(area);
    if (!artwork_ || visible.isEmpty()) {
        return;
    }
    const Span span = spanOf(origin, visible);
    painter.save();
    painter.setClipRect(page);
    for (int row = span.firstRow; row <= span.lastRow; ++row) {
        for (int column = span.firstColumn; column <= span.lastColumn; ++column) {
            if (const QPixmap* pixmap = tile(column, row)) {
                painter.drawPixmap(QPointF(origin.x() + column * TileSize, origin.y() + row * TileSize), *pixmap);
            }
        }
    }
    painter.restore();
}

bool PageTiles::PaintOneMissing(QPointF origin, QSizeF pageSize, const QRectF& area)
{
    const QRectF visible = QRectF(origin, pageSize).intersected(area);
    if (!artwork_ || visible.isEmpty()) {
        return false;
    }
    const Span span = spanOf(origin, visible);
    for (int row = span.firstRow; row <= span.lastRow; ++row) {
        for (int column = span.firstColumn; column <= span.lastColumn; ++column) {
            if (!tiles_.contains(tileKey(column, row))) {
                tile(column, row);
                return true;
            }
        }
    }
    return false;
}

} // namespace viewer
