// The page canvas's artwork from the page renderer's scene.

#include <QPainter>

#include <algorithm>

#include "platform/render/PageScene.h"
#include "viewer/PageArtwork.h"

namespace viewer {

namespace {

class SceneArtwork : public PageArtwork {
public:
    explicit SceneArtwork(render::PageScene scene) : scene_(std::move(scene)) {}

    QSizeF PageSize() const override { return scene_.pageSize(); }

    void Paint(QPainter& painter, double scale, const QRectF& pixels) const override
    {
        // The scene sets its own transforms: the painter's (the tile's place)
        // goes after the page's.
        const QTransform toDevice = scene_.pageToDevice(scale) * painter.worldTransform();
        const QTransform toPage = scene_.pageToDevice(scale).inverted();
        scene_.paint(painter, toDevice, toPage.mapRect(pixels));
    }

    std::vector<int> ChainAt(QPointF point, double tolerance) const override
    {
        std::vector<int> chain;
        for (int index = scene_.shapeAt(point, tolerance); index >= 0; index = shape(index).parent) {
            chain.push_back(shape(index).id);
        }
        std::reverse(chain.begin(), chain.end());
        return chain;
    }

    std::vector<int> TopLevelWithin(const QRectF& rectangle) const override
    {
        // Compared edge by edge: a straight line's bounds have no height,
        // which QRectF::contains never finds inside anything.
        const QRectF r = rectangle.normalized();
        std::vector<int> within;
        for (const render::SceneShape& s : scene_.shapes()) {
            const QRectF& b = s.bounds;
            if (s.parent < 0 && !s.background && r.left() <= b.left() && b.right() <= r.right() && r.top() <= b.top()
                && b.bottom() <= r.bottom()) {
                within.push_back(s.id);
            }
        }
        return within;
    }

    QRectF Bounds(int id) const override
    {
        const int index = scene_.indexOfId(id);
        return index < 0 ? QRectF() : shape(index).bounds;
    }

    int ParentOf(int id) const override
    {
        const int index = scene_.indexOfId(id);
        return index < 0 || shape(index).parent < 0 ? 0 : shape(shape(index).parent).id;
    }

private:
    const render::SceneShape& shape(int index) const { return scene_.shapes()[static_cast<std::size_t>(index)]; }

    render::PageScene scene_;
};

} // namespace

std::shared_ptr<const PageArtwork> MakePageArtwork(const visio::Page& page)
{
    return std::make_shared<SceneArtwork>(render::PageScene::build(page));
}

} // namespace viewer
