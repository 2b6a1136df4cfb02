#include "database/RouteLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace diagram {

namespace {

constexpr double Infinity = std::numeric_limits<double>::infinity();
// A band of a channel: the line a little above the band's lower edge, the
// label just above the line; channels keep a pad at either edge. A loop's
// label stands in a foot, just above its entity.
constexpr double ChannelPad = 0.08;
constexpr double Band = 0.25;
constexpr double LineLift = 0.04;
constexpr double LabelLift = 0.02;
constexpr double FootLift = 0.03;
// The gap left of the first column is as wide as the others, or this wide
// when there is no other.
constexpr double LoneGap = 0.8;
// Lanes keep this far from the column on the left, and from the fans of the
// column on the right.
constexpr double GapMargin = 0.08;
constexpr double LaneClearance = 0.06;
// The fan of a point: spokes this long, this far apart (a loop's two a
// little further, so that it shows as a loop), rising no higher above the
// point than keeps them beside the entity.
constexpr double FanDepth = 0.28;
constexpr double FanSpacing = 0.1;
constexpr double LoopSpacing = 0.14;
constexpr double FanRise = 0.05;
// A label beside a vertical line keeps this far from it.
constexpr double LabelGap = 0.05;

double laneX(const Gap& gap, std::size_t lane)
{
    const double inner = gap.hi - FanDepth - LaneClearance;
    const double outer = std::min(gap.lo + GapMargin, inner - 0.05);
    return inner - static_cast<double>(lane + 1) * (inner - outer) / static_cast<double>(gap.lanes.size() + 1);
}

LinkKind kindOf(const std::vector<EntityBox>& boxes, const Link& link)
{
    if (link.from == link.to)
        return LinkKind::Loop;
    return boxes.at(link.from).column == boxes.at(link.to).column ? LinkKind::SameColumn : LinkKind::Across;
}

void buildGrid(Layout& layout)
{
    int rows = 0;
    int columns = 0;
    for (const EntityBox& b : layout.boxes) {
        rows = std::max(rows, b.row + 1);
        columns = std::max(columns, b.column + 1);
    }
    std::vector<double> rowBottom(rows, Infinity);
    layout.rowTop.assign(rows, -Infinity);
    layout.columnLeft.assign(columns, Infinity);
    layout.columnRight.assign(columns, -Infinity);
    for (const EntityBox& b : layout.boxes) {
        layout.rowTop[b.row] = std::max(layout.rowTop[b.row], b.box.top);
        rowBottom[b.row] = std::min(rowBottom[b.row], b.box.bottom);
        layout.columnLeft[b.column] = std::min(layout.columnLeft[b.column], b.box.left);
        layout.columnRight[b.column] = std::max(layout.columnRight[b.column], b.box.right);
    }
    const double firstGap = columns > 1 ? layout.columnLeft[1] - layout.columnRight[0] : LoneGap;
    for (int c = 0; c < columns; ++c) {
        Gap gap;
        gap.hi = layout.columnLeft[c];
        gap.lo = c == 0 ? gap.hi - firstGap : layout.columnRight[c - 1];
        layout.gaps.push_back(gap);
    }
    for (int k = 0; k <= rows; ++k) {
        Channel channel;
        channel.top = k == 0 ? Infinity : rowBottom[k - 1];
        channel.bottom = k == rows ? -Infinity : layout.rowTop[k];
        layout.channels.push_back(channel);
    }
}

bool hasRoom(const Channel& channel)
{
    return static_cast<int>(channel.bands.size() + channel.feet.size()) < channel.Capacity();
}

// The channel nearest to `preferred` among `choices` that has room; the
// preferred one when none has.
int nearestWithRoom(const Layout& layout, const std::vector<int>& choices, int preferred)
{
    int best = preferred;
    int bestDistance = std::numeric_limits<int>::max();
    for (int k : choices) {
        const int distance = std::abs(k - preferred);
        if (hasRoom(layout.channels[k]) && distance < bestDistance) {
            best = k;
            bestDistance = distance;
        }
    }
    return best;
}

int preferredChannel(const Layout& layout, std::size_t link)
{
    const int a = layout.boxes[layout.links[link].from].row;
    const int b = layout.boxes[layout.links[link].to].row;
    if (layout.kinds[link] == LinkKind::Loop)
        return a;
    return b >= a ? a + 1 : a;
}

// Where a piece's horizontal at its far end goes: +1 right, -1 left, 0 back
// into its own column.
int turnOf(const Layout& layout, const Piece& piece)
{
    if (layout.kinds[piece.link] != LinkKind::Across)
        return 0;
    const Link& link = layout.links[piece.link];
    const int here = layout.boxes[piece.atEnd ? link.to : link.from].column;
    const int there = layout.boxes[piece.atEnd ? link.from : link.to].column;
    return there > here ? 1 : -1;
}

// Lanes start ordered as pieces nest best most often: those that turn right
// nearest the column, those that turn left furthest out.
void orderLanes(Layout& layout)
{
    for (Gap& gap : layout.gaps)
        std::stable_sort(gap.lanes.begin(), gap.lanes.end(), [&](const Piece& a, const Piece& b) {
            return turnOf(layout, a) > turnOf(layout, b);
        });
}

} // namespace

bool Channel::OpenAbove() const { return top == Infinity; }
bool Channel::OpenBelow() const { return bottom == -Infinity; }

int Channel::Capacity() const
{
    if (OpenAbove() || OpenBelow())
        return std::numeric_limits<int>::max() / 2;
    return std::max(0, static_cast<int>(std::floor((top - bottom - 2 * ChannelPad) / Band)));
}

namespace {

// A full channel squeezes its bands rather than running into the entities.
double bandHeight(const Channel& channel)
{
    const auto used = static_cast<double>(channel.bands.size() + channel.feet.size());
    if (channel.OpenAbove() || channel.OpenBelow() || used == 0)
        return Band;
    return std::max(0.0, std::min(Band, (channel.top - channel.bottom - 2 * ChannelPad) / used));
}

} // namespace

double Channel::BandBottom(std::size_t index) const
{
    const auto i = static_cast<double>(index);
    if (OpenAbove())
        return bottom + ChannelPad + (static_cast<double>(feet.size()) + i) * Band;
    return top - ChannelPad - (i + 1) * bandHeight(*this);
}

double Channel::FootBottom(std::size_t index) const
{
    return bottom + FootLift + static_cast<double>(index) * bandHeight(*this);
}

std::vector<int> Layout::ChannelChoices(std::size_t link) const
{
    const int a = boxes[links[link].from].row;
    const int b = boxes[links[link].to].row;
    const int upper = std::min(a, b);
    const int lower = std::max(a, b);
    std::vector<int> choices;
    switch (kinds[link]) {
    case LinkKind::Loop:
        choices.push_back(a);
        break;
    case LinkKind::SameColumn:
        for (int k = upper + 1; k <= lower; ++k)
            choices.push_back(k);
        break;
    case LinkKind::Across:
        for (int k = upper; k <= lower + 1; ++k)
            choices.push_back(k);
        break;
    }
    return choices;
}

void Layout::MoveToChannel(std::size_t link, int channel, bool front)
{
    std::vector<std::size_t>& from = channels[channelOf[link]].bands;
    from.erase(std::find(from.begin(), from.end(), link));
    std::vector<std::size_t>& to = channels[channel].bands;
    to.insert(front ? to.begin() : to.end(), link);
    channelOf[link] = channel;
}

Layout InitialLayout(const std::vector<EntityBox>& boxes, const std::vector<Link>& links)
{
    Layout layout;
    layout.boxes = boxes;
    layout.links = links;
    buildGrid(layout);
    layout.channelOf.assign(links.size(), 0);
    for (std::size_t i = 0; i < links.size(); ++i)
        layout.kinds.push_back(kindOf(boxes, links[i]));
    // Loops and links along one column have the fewest choices and go first.
    for (bool across : {false, true}) {
        for (std::size_t i = 0; i < links.size(); ++i) {
            const LinkKind kind = layout.kinds[i];
            if ((kind == LinkKind::Across) != across)
                continue;
            const int channel = nearestWithRoom(layout, layout.ChannelChoices(i), preferredChannel(layout, i));
            layout.channelOf[i] = channel;
            (kind == LinkKind::Loop ? layout.channels[channel].feet : layout.channels[channel].bands).push_back(i);
        }
    }
    for (std::size_t i = 0; i < links.size(); ++i) {
        const Link& link = links[i];
        layout.gaps[boxes[link.from].column].lanes.push_back({i, false});
        if (layout.kinds[i] == LinkKind::Across)
            layout.gaps[boxes[link.to].column].lanes.push_back({i, true});
    }
    orderLanes(layout);
    return layout;
}

double Places::LineY(std::size_t link) const { return bandBottom[link] + LineLift; }

Places PlacesOf(const Layout& layout)
{
    const std::size_t n = layout.links.size();
    Places places{std::vector<double>(n), std::vector<double>(n), std::vector<std::size_t>(n),
                  std::vector<std::size_t>(n), std::vector<double>(n)};
    for (const Gap& gap : layout.gaps)
        for (std::size_t lane = 0; lane < gap.lanes.size(); ++lane) {
            const Piece& piece = gap.lanes[lane];
            (piece.atEnd ? places.endX : places.beginX)[piece.link] = laneX(gap, lane);
            (piece.atEnd ? places.endLane : places.beginLane)[piece.link] = lane;
        }
    for (const Channel& channel : layout.channels) {
        for (std::size_t i = 0; i < channel.bands.size(); ++i)
            places.bandBottom[channel.bands[i]] = channel.BandBottom(i);
        for (std::size_t i = 0; i < channel.feet.size(); ++i)
            places.bandBottom[channel.feet[i]] = channel.FootBottom(i);
    }
    for (std::size_t i = 0; i < n; ++i)
        if (layout.kinds[i] != LinkKind::Across) {
            places.endX[i] = places.beginX[i];
            places.endLane[i] = places.beginLane[i];
        }
    return places;
}

namespace {

// One end of a link at an entity's point, as its fan orders them: the ends
// whose verticals go up on top, the innermost highest; loops in the middle,
// nested; the ends that go down below, the innermost lowest. So no spoke
// and no step out to a lane crosses another end's vertical.
struct FanEnd {
    std::size_t link = 0;
    bool atEnd = false;
    int group = 0; // 0 up, 1 a loop's begin, 2 a loop's end, 3 down
    std::size_t lane = 0;
};

bool fanOrder(const FanEnd& a, const FanEnd& b)
{
    if (a.group != b.group)
        return a.group < b.group;
    const bool innerFirst = a.group == 0 || a.group == 2;
    return innerFirst ? a.lane < b.lane : a.lane > b.lane;
}

int groupOf(const Layout& layout, const Places& places, std::size_t link, bool atEnd)
{
    const Link& l = layout.links[link];
    const double here = atEnd ? l.end.y : l.begin.y;
    switch (layout.kinds[link]) {
    case LinkKind::Loop:
        return atEnd ? 2 : 1;
    case LinkKind::SameColumn:
        return (atEnd ? l.begin.y : l.end.y) > here ? 0 : 3;
    case LinkKind::Across:
        break;
    }
    return places.LineY(link) > here ? 0 : 3;
}

// The height of each end's spoke tip: spread below the point, and above it
// no higher than the fan may rise.
void spreadFans(const Layout& layout, const Places& places, std::vector<double>& beginY, std::vector<double>& endY)
{
    std::vector<std::vector<FanEnd>> fans(layout.boxes.size());
    for (std::size_t i = 0; i < layout.links.size(); ++i) {
        const Link& link = layout.links[i];
        fans[link.from].push_back({i, false, groupOf(layout, places, i, false), places.beginLane[i]});
        fans[link.to].push_back({i, true, groupOf(layout, places, i, true), places.endLane[i]});
    }
    for (std::vector<FanEnd>& fan : fans) {
        if (fan.empty())
            continue;
        std::stable_sort(fan.begin(), fan.end(), fanOrder);
        std::vector<double> drop(fan.size(), 0);
        for (std::size_t k = 1; k < fan.size(); ++k) {
            const bool loopItself = fan[k - 1].group == 1 && fan[k].group == 2 && fan[k - 1].link == fan[k].link;
            drop[k] = drop[k - 1] + (loopItself ? LoopSpacing : FanSpacing);
        }
        const Link& first = layout.links[fan.front().link];
        const double pointY = fan.front().atEnd ? first.end.y : first.begin.y;
        const double top = pointY + std::min(drop.back() / 2, FanRise);
        for (std::size_t k = 0; k < fan.size(); ++k)
            (fan[k].atEnd ? endY : beginY)[fan[k].link] = top - drop[k];
    }
}

// Drops repeated points and the middle one of three on one horizontal or
// vertical line.
std::vector<Point> simplified(const std::vector<Point>& points)
{
    std::vector<Point> kept;
    for (const Point& p : points) {
        if (!kept.empty() && kept.back().x == p.x && kept.back().y == p.y)
            continue;
        if (kept.size() >= 2) {
            const Point& a = kept[kept.size() - 2];
            const Point& b = kept.back();
            if ((a.x == b.x && b.x == p.x) || (a.y == b.y && b.y == p.y))
                kept.pop_back();
        }
        kept.push_back(p);
    }
    return kept;
}

LabelPlace labelAt(double left, double bottom, const Link& link, LabelAlign align)
{
    return {{left, bottom, left + link.labelWidth, bottom + link.labelHeight}, align};
}

// Above the line in the channel, over each column the line spans: centred
// over the one nearest the line's middle first, then at either end of each.
std::vector<LabelPlace> acrossLabels(const Layout& layout, const Link& link, double xa, double xb, double y)
{
    const int ca = layout.boxes[link.from].column;
    const int cb = layout.boxes[link.to].column;
    std::vector<int> columns;
    for (int c = std::min(ca, cb); c < std::max(ca, cb); ++c)
        columns.push_back(c);
    const double middle = (xa + xb) / 2;
    auto centre = [&](int c) { return (layout.columnLeft[c] + layout.columnRight[c]) / 2; };
    std::stable_sort(columns.begin(), columns.end(),
                     [&](int a, int b) { return std::abs(centre(a) - middle) < std::abs(centre(b) - middle); });
    std::vector<LabelPlace> choices;
    const double bottom = y + LabelLift;
    for (int c : columns)
        choices.push_back(labelAt(centre(c) - link.labelWidth / 2, bottom, link, LabelAlign::Centre));
    for (int c : columns) {
        choices.push_back(labelAt(layout.columnLeft[c] + LabelGap, bottom, link, LabelAlign::Centre));
        choices.push_back(labelAt(layout.columnRight[c] - LabelGap - link.labelWidth, bottom, link, LabelAlign::Centre));
    }
    return choices;
}

// Beside a vertical line at `x`: right of it, then left of it.
std::vector<LabelPlace> besideLabels(const Link& link, double x, double bottom)
{
    return {labelAt(x + LabelGap, bottom, link, LabelAlign::Left),
            labelAt(x - LabelGap - link.labelWidth, bottom, link, LabelAlign::Right)};
}

} // namespace

std::vector<Placed> BuildRoutes(const Layout& layout)
{
    const Places places = PlacesOf(layout);
    const std::size_t n = layout.links.size();
    std::vector<double> beginY(n), endY(n);
    spreadFans(layout, places, beginY, endY);
    std::vector<Placed> placed(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Link& link = layout.links[i];
        const Point p = link.begin;
        const Point q = link.end;
        const Point spokeP{p.x - FanDepth, beginY[i]};
        const Point spokeQ{q.x - FanDepth, endY[i]};
        const double xa = places.beginX[i];
        const double xb = places.endX[i];
        Placed& out = placed[i];
        switch (layout.kinds[i]) {
        case LinkKind::Across: {
            const double y = places.LineY(i);
            out.route.points = {p, spokeP, {xa, spokeP.y}, {xa, y}, {xb, y}, {xb, spokeQ.y}, spokeQ, q};
            out.labelChoices = acrossLabels(layout, link, xa, xb, y);
            break;
        }
        case LinkKind::SameColumn:
        case LinkKind::Loop:
            out.route.points = {p, spokeP, {xa, spokeP.y}, {xa, spokeQ.y}, spokeQ, q};
            out.labelChoices = besideLabels(link, xa, places.bandBottom[i] + (layout.kinds[i] == LinkKind::Loop ? 0 : LineLift));
            break;
        }
        out.route.points = simplified(out.route.points);
        out.route.label = out.labelChoices.front().box;
        out.route.labelAlign = out.labelChoices.front().align;
    }
    return placed;
}

} // namespace diagram
