#include "platform/render/PageScene.h"

#include <QPainter>
#include <QPainterPathStroker>

#include "platform/render/SceneBuilder.h"
#include "platform/render/SceneDrawing.h"
#include "platform/render/ScenePainter.h"

namespace render {

namespace {

const SceneDrawing& emptyDrawing() {
    static const SceneDrawing empty;
    return empty;
}

} // namespace

PageScene::PageScene() = default;
PageScene::~PageScene() = default;
PageScene::PageScene(const PageScene&) = default;
PageScene& PageScene::operator=(const PageScene&) = default;
PageScene::PageScene(PageScene&&) noexcept = default;
PageScene& PageScene::operator=(PageScene&&) noexcept = default;

PageScene PageScene::build(const visio::Page& page) { return SceneBuilder::build(page); }

QSizeF PageScene::pageSize() const { return drawing_ ? drawing_->pageSize : QSizeF(); }

double PageScene::paperScale() const { return drawing_ ? drawing_->paperScale : 1; }

QSizeF PageScene::paperSize() const { return pageSize() * paperScale(); }

QTransform PageScene::pageToDevice(double dotsPerInch) const {
    const double s = paperScale() * dotsPerInch;
    return QTransform(s, 0, 0, -s, 0, pageSize().height() * s);
}

void PageScene::paint(QPainter& painter, const QTransform& pageToDevice, const QRectF& pageRegion) const {
    if (!drawing_)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const DrawnShape& d : drawing_->drawn) {
        const SceneShape& s = drawing_->shapes[static_cast<std::size_t>(d.shape)];
        if (!pageRegion.isNull() && !s.bounds.intersects(pageRegion))
            continue;
        paintShape(painter, d, pageToDevice);
    }
    painter.restore();
}

const std::vector<SceneShape>& PageScene::shapes() const {
    return drawing_ ? drawing_->shapes : emptyDrawing().shapes;
}

int PageScene::indexOfId(int id) const {
    const std::vector<SceneShape>& all = shapes();
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i].id == id && !all[i].background)
            return static_cast<int>(i);
    return -1;
}

namespace {

bool hits(const SceneShape& s, const QPointF& point, double tolerance) {
    if (s.background || !s.bounds.adjusted(-tolerance, -tolerance, tolerance, tolerance).contains(point))
        return false;
    if (s.area.contains(point) || (!s.textBox.isEmpty() && s.textBox.containsPoint(point, Qt::OddEvenFill)))
        return true;
    if (s.outline.isEmpty())
        return false;
    QPainterPathStroker stroker;
    stroker.setWidth(s.lineWeight + 2 * tolerance);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return stroker.createStroke(s.outline).contains(point);
}

// The topmost member of group `index`, at any depth, that the point hits.
int memberAt(const SceneDrawing& d, int index, const QPointF& point, double tolerance) {
    const std::vector<int>& members = d.members[static_cast<std::size_t>(index)];
    for (auto it = members.rbegin(); it != members.rend(); ++it) {
        if (int deeper = memberAt(d, *it, point, tolerance); deeper >= 0)
            return deeper;
        if (d.drawnOf[static_cast<std::size_t>(*it)] >= 0 && hits(d.shapes[static_cast<std::size_t>(*it)], point, tolerance))
            return *it;
    }
    return -1;
}

} // namespace

int PageScene::shapeAt(const QPointF& pagePoint, double tolerance) const {
    if (!drawing_)
        return -1;
    // The shapes drawn last are on top; within a group that is hit, its
    // deepest member under the point.
    for (auto it = drawing_->drawn.rbegin(); it != drawing_->drawn.rend(); ++it) {
        if (!hits(drawing_->shapes[static_cast<std::size_t>(it->shape)], pagePoint, tolerance))
            continue;
        const int member = memberAt(*drawing_, it->shape, pagePoint, tolerance);
        return member >= 0 ? member : it->shape;
    }
    return -1;
}

} // namespace render
