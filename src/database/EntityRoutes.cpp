#include "database/EntityRoutes.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "database/RouteLayout.h"
#include "database/RouteScore.h"

namespace diagram {

namespace {

constexpr double Infinity = std::numeric_limits<double>::infinity();
// Rounds of the search; each tries every move once and the search stops
// early when a round finds nothing better.
constexpr int SearchRounds = 8;
// A gap of at most this many lanes also tries every lane at every place;
// larger ones only swap neighbours.
constexpr std::size_t GapTriedWhole = 12;
constexpr double Better = 1e-9;

double scoreOf(const Layout& layout)
{
    std::vector<Placed> placed = BuildRoutes(layout);
    return PlaceLabelsAndScore(layout, placed).Total();
}

// Keeps a change when it scores better, undoes it otherwise.
class Search {
public:
    explicit Search(Layout& layout) : layout_(layout), best_(scoreOf(layout)) {}

    template <typename Change>
    bool Try(Change change)
    {
        const Layout before = layout_;
        change();
        const double score = scoreOf(layout_);
        if (score < best_ - Better) {
            best_ = score;
            return true;
        }
        layout_ = before;
        return false;
    }

private:
    Layout& layout_;
    double best_;
};

// Neighbours in an order change places.
template <typename T>
bool swapNeighbours(Search& search, std::vector<T>& order)
{
    bool improved = false;
    for (std::size_t i = 0; i + 1 < order.size(); ++i)
        improved |= search.Try([&] { std::swap(order[i], order[i + 1]); });
    return improved;
}

// Each lane moves to every other place in the order.
bool moveLanes(Search& search, std::vector<Piece>& lanes)
{
    bool improved = false;
    for (std::size_t from = 0; from < lanes.size(); ++from)
        for (std::size_t to = 0; to < lanes.size(); ++to)
            if (to != from)
                improved |= search.Try([&] {
                    const Piece piece = lanes[from];
                    lanes.erase(lanes.begin() + static_cast<std::ptrdiff_t>(from));
                    lanes.insert(lanes.begin() + static_cast<std::ptrdiff_t>(to), piece);
                });
    return improved;
}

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

void improve(Layout& layout)
{
    Search search(layout);
    for (int round = 0; round < SearchRounds; ++round) {
        bool improved = moveChannels(search, layout);
        for (Gap& gap : layout.gaps) {
            improved |= swapNeighbours(search, gap.lanes);
            if (gap.lanes.size() <= GapTriedWhole)
                improved |= moveLanes(search, gap.lanes);
        }
        for (Channel& channel : layout.channels) {
            improved |= swapNeighbours(search, channel.bands);
            improved |= swapNeighbours(search, channel.feet);
        }
        if (!improved)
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
