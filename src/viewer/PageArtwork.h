#pragma once

// What the page canvas draws and hit-tests: one page, painted at any scale
// over any part of it.

#include <QRectF>
#include <QSizeF>

#include <memory>

#include "platform/visio/Visio.h"
#include "viewer/PageHits.h"

class QPainter;

namespace viewer {

class PageArtwork {
public:
    virtual ~PageArtwork() = default;
    // The page's width and height in inches.
    virtual QSizeF PageSize() const = 0;
    // Paints the part `pixels` of the page onto `painter`, whose coordinates
    // are pixels of the page at `scale` pixels per inch, from its top left
    // corner, y down. The paper is white already.
    virtual void Paint(QPainter& painter, double scale, const QRectF& pixels) const = 0;
    // The shapes' areas, in inches from the lower left corner, y up.
    virtual const PageHits& Hits() const = 0;
};

// The artwork of `page` as the drawing holds it now; it reads nothing of the
// drawing afterwards. Raises what the engine raises for a page it cannot read.
std::shared_ptr<const PageArtwork> MakePageArtwork(const visio::Page& page);

} // namespace viewer
