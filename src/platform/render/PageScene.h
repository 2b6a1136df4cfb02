#pragma once

// A page drawn as Visio draws it. The scene of a page is built once from the
// page's evaluated cells: for every shape drawn (sub-shapes of groups too) its
// place, its filled areas and lines, arrowheads, text laid out, picture. It
// is then painted onto any QPainter (an image, a PDF, a window) at any scale,
// written as SVG, and asked which shape lies under a point.
//
// Coordinates. Page coordinates are Visio's: inches of the drawing, measured
// from the page's lower left corner, x to the right, y up (the values of PinX,
// PinY...). A page drawn to a scale (1 in = 12 in, say) is printed smaller
// than it measures: paperScale() is the printed size of one drawing inch
// (PageScale / DrawingScale, 1 for most pages). Device coordinates (a
// QPainter's on an image or a widget) are measured from the page's upper left
// corner, y down, with `dotsPerInch` device units to the printed inch.
// pageToDevice() gives the transform between them:
//
//     s = paperScale() * dotsPerInch
//     x_device = x_page * s,  y_device = (pageSize().height() - y_page) * s
//
// followed by any translation the caller adds (scrolling). Everything a scene
// hands out (areas, outlines, text boxes, bounds) is in page coordinates.

#include <memory>
#include <string>
#include <vector>

#include <QPainterPath>
#include <QPolygonF>
#include <QRectF>
#include <QSizeF>
#include <QTransform>

class QPainter;

namespace visio {
class Page;
}

namespace render {

struct SceneDrawing;

// One shape of the scene as a click sees it. Shapes are listed in page
// order: a group comes before its members, and what comes later is drawn
// over what comes earlier (a group whose own geometry Visio draws in front
// of its members is still listed before them).
struct SceneShape {
    int id = 0;                 // the shape's ID on its page
    std::string name;           // the shape's name ("Process.12", "Sheet.3")
    int parent = -1;            // index in shapes() of the group that holds it; -1 at the top
    std::vector<int> groupIds;  // IDs of the groups holding it, innermost first
    bool background = false;    // drawn from a background page beneath the page
    int backgroundPageId = -1;  // that background page's ID, else -1
    QTransform toPage;          // the shape's own coordinates (inches from its lower left) to the page
    QPainterPath area;          // what its fills cover, holes left out (even-odd fill rule)
    QPainterPath outline;       // the centre lines of its lines, arrowheads included
    double lineWeight = 0;      // inches: how wide its lines are drawn (0: no lines)
    QPolygonF textBox;          // the four corners of its text block; empty when it shows no text
    QRectF bounds;              // all it draws: areas, lines with their width, text, picture
};

class PageScene {
public:
    PageScene();
    ~PageScene();
    PageScene(const PageScene&);
    PageScene& operator=(const PageScene&);
    PageScene(PageScene&&) noexcept;
    PageScene& operator=(PageScene&&) noexcept;

    // The scene of `page`, its background pages beneath it. Cells are read
    // through the engine, so values are current; a formula the engine cannot
    // evaluate gives its stored value. Raises visio::VisioError where the
    // engine does (a damaged page part).
    static PageScene build(const visio::Page& page);

    // The page's size in page coordinates (PageWidth, PageHeight).
    QSizeF pageSize() const;
    // Printed inches to a page inch, and the page's printed size in inches.
    double paperScale() const;
    QSizeF paperSize() const;
    // Page coordinates to device coordinates at `dotsPerInch` (see above).
    QTransform pageToDevice(double dotsPerInch) const;

    // Paints the shapes whose bounds meet `pageRegion` (page coordinates; a
    // null rectangle paints all) with `pageToDevice` (pageToDevice(dpi), with
    // any translation added). Paints no page background: a caller that wants
    // the white sheet fills it first. The painter's state is restored.
    void paint(QPainter& painter, const QTransform& pageToDevice, const QRectF& pageRegion = QRectF()) const;

    const std::vector<SceneShape>& shapes() const;
    // The index in shapes() of the shape with ID `id` on the page itself (not
    // a background page); -1 when none.
    int indexOfId(int id) const;
    // The index of the topmost shape of the page itself (background shapes are
    // not picked) that `pagePoint` hits: its filled area (holes are not the
    // shape), its lines within `tolerance` inches beyond their width, or its
    // text box. The deepest member of a group is given; its groups are its
    // parents. -1 when the point hits nothing.
    int shapeAt(const QPointF& pagePoint, double tolerance) const;

    // The scene as an SVG document: the page's size in its own units with a
    // viewBox in points; every shape drawn is a group <g id="shapeN">, N its
    // ID (shapes of a background page "backpageP-shapeN"); text as SVG text.
    std::string toSvg() const;

private:
    friend class SceneBuilder;
    std::shared_ptr<const SceneDrawing> drawing_;
};

} // namespace render
