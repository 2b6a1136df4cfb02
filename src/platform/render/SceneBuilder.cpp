#include "platform/render/SceneBuilder.h"

#include <cmath>
#include <sstream>

#include "platform/render/SceneDrawing.h"
#include "platform/render/ShapeCells.h"
#include "platform/render/ShapeGeometry.h"
#include "platform/render/ShapeStyles.h"
#include "platform/render/TextLayout.h"
#include "platform/visio/ShapeSheet.h"
#include "platform/visio/Visio.h"

namespace render {

namespace {

// Which layers of a page are shown, by layer index.
class Layers {
public:
    explicit Layers(const visio::Shape& pageSheet) {
        visio::ShapeSheet sheet(pageSheet);
        for (const visio::SheetRow& row : sheet.Rows("Layer"))
            if (sheet.Result(visio::CellKey("Layer", row.key, "Visible")).numberOr(1) == 0)
                hidden_.push_back(std::atoi(row.key.c_str()));
    }
    // A shape on layers is shown when one of them is.
    bool shows(const visio::CellResult& membership) const {
        if (hidden_.empty() || !membership.exists)
            return true;
        std::vector<int> layers;
        if (!membership.isText) {
            layers.push_back(static_cast<int>(membership.number));
        } else {
            std::stringstream list(membership.text);
            for (std::string item; std::getline(list, item, ';');)
                if (!item.empty())
                    layers.push_back(std::atoi(item.c_str()));
        }
        if (layers.empty())
            return true;
        return std::any_of(layers.begin(), layers.end(),
                           [&](int l) { return std::find(hidden_.begin(), hidden_.end(), l) == hidden_.end(); });
    }

private:
    std::vector<int> hidden_;
};

// A shape's own coordinates to its parent's: about its pin, turned by its
// angle, flipped about its local pin.
QTransform localTransform(const ShapeCells& cells, bool& flipX, bool& flipY) {
    flipX = cells.number(cell::FlipX, 0) != 0;
    flipY = cells.number(cell::FlipY, 0) != 0;
    QTransform t;
    t.translate(cells.number(cell::PinX, 0), cells.number(cell::PinY, 0));
    t.rotateRadians(cells.number(cell::Angle, 0));
    t.scale(flipX ? -1 : 1, flipY ? -1 : 1);
    t.translate(-cells.number(cell::LocPinX, 0), -cells.number(cell::LocPinY, 0));
    return t;
}

std::optional<Picture> pictureOf(const ShapeCells& cells, QSizeF size) {
    std::optional<visio::ForeignPicture> foreign = cells.sheet().Picture();
    if (!foreign && cells.sheet().Type() != "Foreign")
        return std::nullopt;
    Picture picture;
    picture.rect = QRectF(cells.number(cell::ImgOffsetX, 0), cells.number(cell::ImgOffsetY, 0),
                          cells.number(cell::ImgWidth, size.width()), cells.number(cell::ImgHeight, size.height()));
    if (foreign)
        picture.image.loadFromData(reinterpret_cast<const uchar*>(foreign->bytes.data()),
                                   static_cast<int>(foreign->bytes.size()));
    if (picture.image.isNull()) {
        const std::string kind = !foreign ? "missing" : !foreign->compression.empty() ? foreign->compression
                                                                                      : foreign->foreignType;
        picture.label = QStringLiteral("Picture: %1").arg(QString::fromStdString(kind));
    }
    return picture;
}

QRectF pageBoundsOf(const DrawnShape& d) {
    QRectF local = d.fillPath.boundingRect() | d.linePath.boundingRect();
    if (d.line.visible)
        local.adjust(-d.line.weight, -d.line.weight, d.line.weight, d.line.weight);
    for (const Arrowhead& a : d.arrowheads)
        local |= a.path.boundingRect().adjusted(-d.line.weight, -d.line.weight, d.line.weight, d.line.weight);
    if (d.picture)
        local |= d.picture->rect;
    QRectF bounds = d.toPage.mapRect(local);
    if (d.text)
        bounds |= (d.text->toShape * d.toPage).mapRect(d.text->inkRect);
    if (d.shadow.visible)
        bounds |= bounds.translated(d.shadow.offset);
    return bounds;
}

struct Walk {
    QTransform parentToPage;
    bool flipX = false, flipY = false;   // the flips of the groups above
    int parent = -1;
    std::vector<int> groupIds;
};

class Builder {
public:
    explicit Builder(SceneDrawing& scene) : scene_(scene) { context_.paperScale = scene.paperScale; }

    void addPage(const visio::Page& page, bool background);

private:
    void addShape(const visio::Shape& shape, const Walk& walk);
    DrawnShape drawnOf(const ShapeCells& cells, QSizeF size, const QTransform& toPage, bool flipX, bool flipY);
    void addHitData(SceneShape& s, const DrawnShape& d);

    SceneDrawing& scene_;
    DrawingContext context_;
    std::optional<Layers> layers_;
    QPointF pageShadowOffset_;
    bool background_ = false;
    int backgroundPageId_ = -1;
};

void Builder::addPage(const visio::Page& page, bool background) {
    if (visio::Page back = visio::BackPage(page))
        addPage(back, true);
    visio::Shape sheet = page.PageSheet();
    visio::ShapeSheet pageCells(sheet);
    context_.document = page.GetDocument();
    if (!context_.theme)
        context_.theme = Theme::parse(visio::ThemeXml(context_.document));
    context_.colors = ColorTable(visio::ColorTable(context_.document));
    context_.variationColor = static_cast<int>(pageCells.Result(cell::VariationColorIndex).numberOr(0));
    context_.variationStyle = static_cast<int>(pageCells.Result(cell::VariationStyleIndex).numberOr(0));
    pageShadowOffset_ = {pageCells.Result(visio::CellKey("ShdwOffsetX")).numberOr(0.125),
                         pageCells.Result(visio::CellKey("ShdwOffsetY")).numberOr(-0.125)};
    layers_.emplace(sheet);
    background_ = background;
    backgroundPageId_ = background ? page.ID() : -1;
    visio::Shapes shapes = page.GetShapes();
    for (int i = 1; i <= shapes.Count(); ++i)
        addShape(shapes.Item(i), Walk{});
}

DrawnShape Builder::drawnOf(const ShapeCells& cells, QSizeF size, const QTransform& toPage, bool flipX,
                            bool flipY) {
    DrawnShape d;
    d.toPage = toPage;
    d.paperScale = context_.paperScale;
    d.line = lineStyleOf(cells);
    const QRectF pageRect(QPointF(0, 0), scene_.pageSize);
    ShapeGeometry geometry = geometryOf(cells, size, toPage.inverted().mapRect(pageRect), d.line);
    d.fillPath = std::move(geometry.fill);
    d.linePath = std::move(geometry.line);
    d.arrowheads = std::move(geometry.arrowheads);
    if (!d.fillPath.isEmpty())
        d.fill = fillStyleOf(cells);
    d.picture = pictureOf(cells, size);
    if (!d.fillPath.isEmpty() || !d.linePath.isEmpty())
        d.shadow = shadowStyleOf(cells, pageShadowOffset_);
    d.text = layoutText(cells, size, flipX, flipY);
    return d;
}

void Builder::addHitData(SceneShape& s, const DrawnShape& d) {
    if (d.drawGeometry && d.fill.visible)
        s.area = d.toPage.map(d.fillPath);
    if (d.drawGeometry && d.line.visible) {
        s.outline = d.toPage.map(d.linePath);
        for (const Arrowhead& a : d.arrowheads)
            s.outline.addPath(d.toPage.map(a.path));
        s.lineWeight = d.line.weight;
    }
    if (d.text)
        s.textBox = (d.text->toShape * d.toPage).map(QPolygonF(d.text->blockRect));
    s.bounds = pageBoundsOf(d);
}

void Builder::addShape(const visio::Shape& shape, const Walk& walk) {
    ShapeCells cells(shape, context_);
    const std::string type = cells.sheet().Type();
    if (type == "Guide")
        return;
    bool flipX = false, flipY = false;
    const QTransform toPage = localTransform(cells, flipX, flipY) * walk.parentToPage;
    const QSizeF size(cells.number(cell::Width, 0), cells.number(cell::Height, 0));

    const int index = static_cast<int>(scene_.shapes.size());
    SceneShape s;
    s.id = shape.ID();
    s.name = shape.Name();
    s.parent = walk.parent;
    s.groupIds = walk.groupIds;
    s.background = background_;
    s.backgroundPageId = backgroundPageId_;
    s.toPage = toPage;
    scene_.shapes.push_back(std::move(s));
    scene_.drawnOf.push_back(-1);
    scene_.members.emplace_back();
    scene_.inFront.push_back(false);
    if (walk.parent >= 0)
        scene_.members[static_cast<std::size_t>(walk.parent)].push_back(index);

    const bool shown = layers_->shows(cells.get(cell::LayerMember));
    std::optional<DrawnShape> drawn;
    if (shown) {
        drawn = drawnOf(cells, size, toPage, walk.flipX != flipX, walk.flipY != flipY);
        drawn->shape = index;
    }
    visio::Shapes members = shape.GetShapes();
    const bool group = members.Count() > 0;
    // A group draws its own geometry over its members (2, as Visio does by
    // default), beneath them (1), or not at all (0).
    const int displayMode = group ? static_cast<int>(cells.number(cell::DisplayMode, 2)) : 2;
    if (drawn) {
        drawn->drawGeometry = displayMode != 0;
        addHitData(scene_.shapes[static_cast<std::size_t>(index)], *drawn);
    }
    auto place = [&] {
        if (!drawn)
            return;
        scene_.drawnOf[static_cast<std::size_t>(index)] = static_cast<int>(scene_.drawn.size());
        scene_.drawn.push_back(std::move(*drawn));
        drawn.reset();
    };
    scene_.inFront[static_cast<std::size_t>(index)] = group && displayMode == 2;
    if (!scene_.inFront[static_cast<std::size_t>(index)])
        place();
    if (group) {
        Walk inner{toPage, walk.flipX != flipX, walk.flipY != flipY, index, walk.groupIds};
        inner.groupIds.insert(inner.groupIds.begin(), shape.ID());
        for (int i = 1; i <= members.Count(); ++i)
            addShape(members.Item(i), inner);
    }
    place();
}

} // namespace

PageScene SceneBuilder::build(const visio::Page& page) {
    auto scene = std::make_shared<SceneDrawing>();
    visio::Shape sheet = page.PageSheet();
    visio::ShapeSheet pageCells(sheet);
    scene->pageSize = QSizeF(pageCells.Result(visio::CellKey("PageWidth")).numberOr(8.5),
                             pageCells.Result(visio::CellKey("PageHeight")).numberOr(11));
    // A page drawn to a scale prints PageScale for each DrawingScale.
    const double pageScale = pageCells.Result(visio::CellKey("PageScale")).numberOr(1);
    const double drawingScale = pageCells.Result(visio::CellKey("DrawingScale")).numberOr(1);
    if (pageScale > 0 && drawingScale > 0)
        scene->paperScale = pageScale / drawingScale;
    const std::string widthFormula = sheet.Cells("PageWidth").FormulaU();
    for (const char* unit : {"mm", "cm"})
        if (widthFormula.size() > 3 && widthFormula.compare(widthFormula.size() - 3, 3, std::string(" ") + unit) == 0)
            scene->pageUnit = unit;
    Builder(*scene).addPage(page, false);
    PageScene result;
    result.drawing_ = std::move(scene);
    return result;
}

} // namespace render
