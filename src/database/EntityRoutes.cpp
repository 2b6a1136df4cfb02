#include "database/EntityRoutes.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "database/RouteLayout.h"
#include "database/RouteOrders.h"
#include "database/RouteScore.h"

namespace diagram {

namespace {

constexpr double Infinity = std::numeric_limits<double>::infinity();
// Rounds of the search; each tries every move once and the search stops
// early when a round finds nothing better.
constexpr int SearchRounds = 8;
constexpr double Better = 1e-9;

double scoreOf(const Layout& layout)
{
    std::vector<Placed> placed = BuildRoutes(layout);
    return PlaceLabelsAndScore(layout, placed).Total();
}

// Keeps a change when it scores better (or, when asked, no worse), undoes it
// otherwise.
class Search {
public:
    explicit Search(Layout& layout) : layout_(layout), best_(scoreOf(layout)) {}

    template <typename Change>
    bool Try(Change change, bool evenIfEqual = false)
    {
        const Layout before = layout_;
        change();
        const double score = scoreOf(layout_);
        if (score < best_ - Better || (evenIfEqual && score <= best_ + Better)) {
            const bool better = score < best_ - Better;
            best_ = std::min(best_, score);
            return better;
        }
        layout_ = before;
        return false;
    }

private:
    Layout& layout_;
    double best_;
};

// Each link tries the other channels it may take, first and last in them.
bool moveChannels(Search& search, Layout& layout)
{
    bool improved = false;
    for (std::size_t link = 0; link < layout.links.size(); ++link) {
        if (layout.kinds[link] == LinkKind::Loop)
            continue;
        for (int channel : layout.ChannelChoices(link))
            for (bool front : {true, false})
                if (channel != layout.channelOf[link])
                    improved |= search.Try([&] { layout.MoveToChannel(link, channel, front); });
    }
    return improved;
}

// Every gap and channel takes the order in which its lines cross least,
// unless the labels then stand worse.
bool reorder(Search& search, Layout& layout)
{
    bool improved = false;
    for (std::size_t g = 0; g < layout.gaps.size(); ++g)
        improved |= search.Try([&] { layout.gaps[g].lanes = BestLaneOrder(layout, g); }, true);
    for (std::size_t k = 0; k < layout.channels.size(); ++k)
        improved |= search.Try([&] { layout.channels[k].bands = BestBandOrder(layout, k); }, true);
    return improved;
}

void improve(Layout& layout)
{
    Search search(layout);
    reorder(search, layout);
    for (int round = 0; round < SearchRounds; ++round) {
        const bool moved = moveChannels(search, layout);
        if (!reorder(search, layout) && !moved)
            break;
    }
}

} // namespace

bool Rect::Overlaps(const Rect& other) const
{
    return left < other.right && other.left < right && bottom < other.top && other.bottom < top;
}

Rect Rect::United(const Rect& other) const
{
    return {std::min(left, other.left), std::min(bottom, other.bottom), std::max(right, other.right),
            std::max(top, other.top)};
}

std::vector<Route> RouteLinks(const std::vector<EntityBox>& boxes, const std::vector<Link>& links)
{
    if (links.empty())
        return {};
    Layout layout = InitialLayout(boxes, links);
    improve(layout);
    std::vector<Placed> placed = BuildRoutes(layout);
    PlaceLabelsAndScore(layout, placed);
    std::vector<Route> routes;
    routes.reserve(placed.size());
    for (Placed& p : placed)
        routes.push_back(std::move(p.route));
    return routes;
}

Rect DiagramBounds(const std::vector<EntityBox>& boxes, const std::vector<Route>& routes)
{
    Rect bounds{Infinity, Infinity, -Infinity, -Infinity};
    for (const EntityBox& b : boxes)
        bounds = bounds.United(b.box);
    for (const Route& route : routes) {
        bounds = bounds.United(route.label);
        for (const Point& p : route.points)
            bounds = bounds.United({p.x, p.y, p.x, p.y});
    }
    return bounds;
}

} // namespace diagram
