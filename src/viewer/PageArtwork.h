#pragma once

// What the page canvas draws and hit-tests: one page, painted at any scale
// over any part of it, and the shapes that lie under a point.

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <memory>
#include <vector>

#include "platform/visio/Visio.h"

class QPainter;

namespace viewer {

// Points and rectangles of the page are in inches from its lower left corner,
// y up, as Visio measures.
class PageArtwork {
public:
    virtual ~PageArtwork() = default;
    // The page's width and height in inches.
    virtual QSizeF PageSize() const = 0;
    // Paints the part `pixels` of the page onto `painter`, whose coordinates
    // are pixels of the page at `scale` pixels per inch, from its top left
    // corner, y down. The paper is white already.
    virtual void Paint(QPainter& painter, double scale, const QRectF& pixels) const = 0;

    // The shapes of the page itself under `point`, from the top-level shape
    // down to the topmost shape whose fill, text box or lines (within
    // `tolerance` inches) are there; empty on empty paper.
    virtual std::vector<int> ChainAt(QPointF point, double tolerance) const = 0;
    // The top-level shapes of the page itself that lie wholly within
    // `rectangle`, in page order.
    virtual std::vector<int> TopLevelWithin(const QRectF& rectangle) const = 0;
    // All that a shape of the page draws; a null rectangle for an unknown ID.
    virtual QRectF Bounds(int id) const = 0;
    // The group that holds a shape; 0 for a top-level or unknown shape.
    virtual int ParentOf(int id) const = 0;
};

// The artwork of `page` as the drawing holds it now, its background pages
// beneath it; it reads nothing of the drawing afterwards. Raises what the
// engine raises for a page it cannot read.
std::shared_ptr<const PageArtwork> MakePageArtwork(const visio::Page& page);

} // namespace viewer
