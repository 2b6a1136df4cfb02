#pragma once

// The page painted in square tiles at one zoom, kept so that a repaint only
// copies them: what does not change between repaints is painted once.

#include <QCache>
#include <QPixmap>
#include <QPointF>
#include <QRectF>

#include <memory>

#include "viewer/PageArtwork.h"

class QPainter;

namespace viewer {

class PageTiles {
public:
    // Tiles are this many pixels square; about 96 MB of them are kept, those
    // used least recently going first.
    static constexpr int TileSize = 256;

    PageTiles();

    // Forgets every tile: the page, the zoom or the screen changed.
    void Reset(std::shared_ptr<const PageArtwork> artwork, double scale, qreal pixelRatio);
    void Drop() { tiles_.clear(); }

    // Paints the part `area` of the view with the page's tiles, the page's
    // top left corner standing at `origin` and the page `pageSize` pixels
    // large; tiles not kept yet are painted first.
    void Paint(QPainter& painter, QPointF origin, QSizeF pageSize, const QRectF& area);
    // Paints one tile of `area` that is not kept yet; false when none is
    // missing.
    bool PaintOneMissing(QPointF origin, QSizeF pageSize, const QRectF& area);

    // Tiles painted so far.
    int Painted() const { return painted_; }

private:
    struct Span {
        int firstColumn, lastColumn, firstRow, lastRow;
    };
    static Span spanOf(QPointF origin, const QRectF& visible);
    const QPixmap* tile(int column, int row);

    std::shared_ptr<const PageArtwork> artwork_;
    double scale_ = 1;
    qreal pixelRatio_ = 1;
    QCache<quint64, QPixmap> tiles_;
    int painted_ = 0;
};

} // namespace viewer
