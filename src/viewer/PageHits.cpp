#include "viewer/PageHits.h"

#include <QPainterPathStroker>

#include <algorithm>

namespace viewer {

void PageHits::Add(ShapeArea area)
{
    area.fill.setFillRule(Qt::OddEvenFill);
    byId_[area.id] = areas_.size();
    areas_.push_back(std::move(area));
}

bool PageHits::covers(const ShapeArea& area, QPointF point, double tolerance) const
{
    if (!area.bounds.adjusted(-tolerance, -tolerance, tolerance, tolerance).contains(point)) {
        return false;
    }
    if (!area.fill.isEmpty() && area.fill.contains(point)) {
        return true;
    }
    if (!area.textBox.isEmpty() && area.textBox.containsPoint(point, Qt::OddEvenFill)) {
        return true;
    }
    if (area.outline.isEmpty()) {
        return false;
    }
    // A thin line is hit within the tolerance on either side of it.
    QPainterPathStroker stroker;
    stroker.setWidth(2 * tolerance);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return stroker.createStroke(area.outline).contains(point);
}

std::vector<int> PageHits::ChainAt(QPointF point, double tolerance) const
{
    for (auto it = areas_.rbegin(); it != areas_.rend(); ++it) {
        if (!covers(*it, point, tolerance)) {
            continue;
        }
        std::vector<int> chain{it->id};
        for (int parent = it->parent; parent != 0; parent = ParentOf(parent)) {
            chain.push_back(parent);
        }
        std::reverse(chain.begin(), chain.end());
        return chain;
    }
    return {};
}

std::vector<int> PageHits::TopLevelWithin(const QRectF& rectangle) const
{
    std::vector<int> within;
    for (const ShapeArea& area : areas_) {
        // Compared edge by edge: a straight line's bounds have no height,
        // which QRectF::contains never finds inside anything.
        const QRectF& b = area.bounds;
        const QRectF r = rectangle.normalized();
        if (area.parent == 0 && r.left() <= b.left() && b.right() <= r.right() && r.top() <= b.top()
            && b.bottom() <= r.bottom()) {
            within.push_back(area.id);
        }
    }
    return within;
}

QRectF PageHits::Bounds(int id) const
{
    auto it = byId_.find(id);
    return it == byId_.end() ? QRectF() : areas_[it->second].bounds;
}

int PageHits::ParentOf(int id) const
{
    auto it = byId_.find(id);
    return it == byId_.end() ? 0 : areas_[it->second].parent;
}

} // namespace viewer
