#include "database/RouteOrders.h"

#include <algorithm>
#include <numeric>

namespace diagram {

namespace {

constexpr double Near = 1e-9;
// How far a loop reaches above and below its point.
constexpr double LoopReach = 0.07;

struct Stub {
    double y = 0;
    std::size_t entity = 0;
};

// A piece as the lanes of its gap see it: its vertical from `lo` to `hi`,
// the steps right into its entities (`stubs`), and the horizontal at its far
// end, going right (turn 1) or left (-1) at `turnY`.
struct Upright {
    double lo = 0;
    double hi = 0;
    std::vector<Stub> stubs;
    int turn = 0;
    double turnY = 0;

    bool Spans(double y) const { return lo + Near < y && y < hi - Near; }
    bool HasStubAt(std::size_t entity) const
    {
        return std::any_of(stubs.begin(), stubs.end(), [&](const Stub& s) { return s.entity == entity; });
    }
};

Upright uprightOf(const Layout& layout, const Places& places, const Piece& piece)
{
    const Link& link = layout.links[piece.link];
    Upright u;
    switch (layout.kinds[piece.link]) {
    case LinkKind::Loop:
        u = {link.begin.y - LoopReach, link.begin.y + LoopReach, {{link.begin.y, link.from}}, 0, 0};
        break;
    case LinkKind::SameColumn:
        u = {std::min(link.begin.y, link.end.y), std::max(link.begin.y, link.end.y),
             {{link.begin.y, link.from}, {link.end.y, link.to}}, 0, 0};
        break;
    case LinkKind::Across: {
        const Point here = piece.atEnd ? link.end : link.begin;
        const std::size_t entity = piece.atEnd ? link.to : link.from;
        const std::size_t other = piece.atEnd ? link.from : link.to;
        const double y = places.LineY(piece.link);
        const bool right = layout.boxes[other].column > layout.boxes[entity].column;
        u = {std::min(here.y, y), std::max(here.y, y), {{here.y, entity}}, right ? 1 : -1, y};
        break;
    }
    }
    return u;
}

// The crossings of an outer piece with an inner one: the outer one's steps
// into its entities and its horizontal to the right pass the inner one's
// vertical; the inner one's horizontal to the left passes the outer one's.
// Steps into an entity that the other piece also reaches part in its fan.
int crossingsOf(const Upright& outer, const Upright& inner)
{
    int n = 0;
    for (const Stub& s : outer.stubs)
        n += !inner.HasStubAt(s.entity) && inner.Spans(s.y) ? 1 : 0;
    n += outer.turn > 0 && inner.Spans(outer.turnY) ? 1 : 0;
    n += inner.turn < 0 && outer.Spans(inner.turnY) ? 1 : 0;
    return n;
}

// A connector's part in a channel: its horizontal and the verticals that
// leave it, up or down, at either end.
struct Crossbar {
    double left = 0;
    double right = 0;
    struct Leg {
        double x = 0;
        bool up = false;
    };
    std::vector<Leg> legs;
    bool Covers(double x) const { return left + Near < x && x < right - Near; }
};

Crossbar crossbarOf(const Layout& layout, const Places& places, std::size_t link)
{
    Crossbar bar;
    if (layout.kinds[link] != LinkKind::Across)
        return bar; // a line along one column passes every band alike
    const Link& l = layout.links[link];
    const double y = places.LineY(link);
    bar.left = std::min(places.beginX[link], places.endX[link]);
    bar.right = std::max(places.beginX[link], places.endX[link]);
    bar.legs = {{places.beginX[link], l.begin.y > y}, {places.endX[link], l.end.y > y}};
    return bar;
}

// The lower horizontal crosses the higher one's legs that go down past it;
// the higher horizontal crosses the lower one's legs that go up past it.
int crossingsOf(const Crossbar& higher, const Crossbar& lower)
{
    int n = 0;
    for (const Crossbar::Leg& leg : higher.legs)
        n += !leg.up && lower.Covers(leg.x) ? 1 : 0;
    for (const Crossbar::Leg& leg : lower.legs)
        n += leg.up && higher.Covers(leg.x) ? 1 : 0;
    return n;
}

template <typename T>
std::vector<T> permuted(const std::vector<T>& items, const std::vector<std::size_t>& order)
{
    std::vector<T> result;
    for (std::size_t i : order)
        result.push_back(items[i]);
    return result;
}

std::vector<std::size_t> identity(std::size_t n)
{
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), std::size_t{0});
    return order;
}

} // namespace

std::vector<std::size_t> LeastCostOrder(const std::vector<std::vector<int>>& cost, std::vector<std::size_t> order)
{
    const std::size_t n = order.size();
    for (bool moved = true; moved;) {
        moved = false;
        for (std::size_t from = 0; from < n; ++from) {
            const std::size_t e = order[from];
            int bestGain = 0;
            std::size_t bestTo = from;
            int gain = 0;
            for (std::size_t to = from; to-- > 0;) {
                gain += cost[order[to]][e] - cost[e][order[to]];
                if (gain > bestGain) {
                    bestGain = gain;
                    bestTo = to;
                }
            }
            gain = 0;
            for (std::size_t to = from + 1; to < n; ++to) {
                gain += cost[e][order[to]] - cost[order[to]][e];
                if (gain > bestGain) {
                    bestGain = gain;
                    bestTo = to;
                }
            }
            if (bestTo == from)
                continue;
            order.erase(order.begin() + static_cast<std::ptrdiff_t>(from));
            order.insert(order.begin() + static_cast<std::ptrdiff_t>(bestTo), e);
            moved = true;
        }
    }
    return order;
}

std::vector<Piece> BestLaneOrder(const Layout& layout, std::size_t gap)
{
    const std::vector<Piece>& lanes = layout.gaps[gap].lanes;
    const Places places = PlacesOf(layout);
    std::vector<Upright> uprights;
    for (const Piece& piece : lanes)
        uprights.push_back(uprightOf(layout, places, piece));
    // Lane 0 lies nearest the column: of i before j, j is the outer one.
    std::vector<std::vector<int>> cost(lanes.size(), std::vector<int>(lanes.size(), 0));
    for (std::size_t i = 0; i < lanes.size(); ++i)
        for (std::size_t j = 0; j < lanes.size(); ++j)
            if (i != j)
                cost[i][j] = crossingsOf(uprights[j], uprights[i]);
    return permuted(lanes, LeastCostOrder(cost, identity(lanes.size())));
}

std::vector<std::size_t> BestBandOrder(const Layout& layout, std::size_t channel)
{
    const Channel& c = layout.channels[channel];
    const Places places = PlacesOf(layout);
    std::vector<Crossbar> bars;
    for (std::size_t link : c.bands)
        bars.push_back(crossbarOf(layout, places, link));
    // Bands stack from the upper edge, or upwards from the grid in the
    // channel open above it.
    const bool firstIsHigher = !c.OpenAbove();
    std::vector<std::vector<int>> cost(bars.size(), std::vector<int>(bars.size(), 0));
    for (std::size_t i = 0; i < bars.size(); ++i)
        for (std::size_t j = 0; j < bars.size(); ++j)
            if (i != j)
                cost[i][j] = firstIsHigher ? crossingsOf(bars[i], bars[j]) : crossingsOf(bars[j], bars[i]);
    return permuted(c.bands, LeastCostOrder(cost, identity(bars.size())));
}

} // namespace diagram
