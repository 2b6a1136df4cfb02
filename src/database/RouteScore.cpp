#include "database/RouteScore.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

namespace diagram {

namespace {

constexpr double Near = 1e-9;
constexpr double LabelInTheWayWeight = 1000;
constexpr double CrossingWeight = 20;
// The side of the squares that segments are sorted into, so that only
// segments in the same square are compared.
constexpr double CellSide = 0.5;

struct Segment {
    Point a;
    Point b;
    std::size_t route = 0;
    Rect Bounds() const
    {
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    }
};

std::vector<Segment> segmentsOf(const std::vector<Route>& routes)
{
    std::vector<Segment> segments;
    for (std::size_t r = 0; r < routes.size(); ++r)
        for (std::size_t i = 1; i < routes[r].points.size(); ++i)
            segments.push_back({routes[r].points[i - 1], routes[r].points[i], r});
    return segments;
}

// The segments sorted into squares of the plane.
class SegmentIndex {
public:
    explicit SegmentIndex(const std::vector<Segment>& segments) : segments_(segments)
    {
        if (segments.empty())
            return;
        Rect all = segments.front().Bounds();
        for (const Segment& s : segments)
            all = all.United(s.Bounds());
        left_ = all.left;
        bottom_ = all.bottom;
        columns_ = cell(all.right - left_) + 1;
        rows_ = cell(all.top - bottom_) + 1;
        cells_.resize(static_cast<std::size_t>(columns_ * rows_));
        for (std::size_t i = 0; i < segments.size(); ++i) {
            const Cells under = cellsUnder(segments[i].Bounds());
            for (int row = under.firstRow; row <= under.lastRow; ++row)
                for (int column = under.firstColumn; column <= under.lastColumn; ++column)
                    cells_[static_cast<std::size_t>(row * columns_ + column)].push_back(i);
        }
    }

    // Every segment whose square lies under `r`, each once.
    template <typename Visit>
    void ForEachNear(const Rect& r, Visit visit) const
    {
        if (cells_.empty())
            return;
        std::vector<bool> seen(segments_.size(), false);
        const Cells under = cellsUnder(r);
        for (int row = under.firstRow; row <= under.lastRow; ++row)
            for (int column = under.firstColumn; column <= under.lastColumn; ++column)
                for (std::size_t i : cells_[static_cast<std::size_t>(row * columns_ + column)])
                    if (!seen[i]) {
                        seen[i] = true;
                        visit(segments_[i]);
                    }
    }

    // Every pair of segments that share a square, each pair once: in the
    // square of the lower left corner of what their bounds share.
    template <typename Visit>
    void ForEachPair(Visit visit) const
    {
        for (int row = 0; row < rows_; ++row)
            for (int column = 0; column < columns_; ++column) {
                const std::vector<std::size_t>& in = cells_[static_cast<std::size_t>(row * columns_ + column)];
                for (std::size_t i = 0; i < in.size(); ++i)
                    for (std::size_t j = i + 1; j < in.size(); ++j) {
                        const Rect a = segments_[in[i]].Bounds();
                        const Rect b = segments_[in[j]].Bounds();
                        const double x = std::max(a.left, b.left);
                        const double y = std::max(a.bottom, b.bottom);
                        if (x > std::min(a.right, b.right) + Near || y > std::min(a.top, b.top) + Near)
                            continue;
                        if (cell(x - left_) == column && cell(y - bottom_) == row)
                            visit(segments_[in[i]], segments_[in[j]]);
                    }
            }
    }

private:
    static int cell(double offset) { return std::max(0, static_cast<int>(std::floor(offset / CellSide))); }

    struct Cells {
        int firstColumn, lastColumn, firstRow, lastRow;
    };
    Cells cellsUnder(const Rect& r) const
    {
        return {std::min(cell(r.left - left_), columns_ - 1), std::min(cell(r.right - left_), columns_ - 1),
                std::min(cell(r.bottom - bottom_), rows_ - 1), std::min(cell(r.top - bottom_), rows_ - 1)};
    }

    const std::vector<Segment>& segments_;
    double left_ = 0;
    double bottom_ = 0;
    int columns_ = 0;
    int rows_ = 0;
    std::vector<std::vector<std::size_t>> cells_;
};

double cross(Point o, Point a, Point b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

int sign(double v) { return v > Near ? 1 : v < -Near ? -1 : 0; }

bool within(Point p, Point a, Point b)
{
    return p.x >= std::min(a.x, b.x) - Near && p.x <= std::max(a.x, b.x) + Near && p.y >= std::min(a.y, b.y) - Near &&
           p.y <= std::max(a.y, b.y) + Near;
}

bool same(Point a, Point b) { return std::abs(a.x - b.x) <= Near && std::abs(a.y - b.y) <= Near; }

// Where two segments meet: a point they share (for segments on one line,
// the first shared point); false when they do not meet.
bool meeting(const Segment& s, const Segment& t, Point& at)
{
    const int d1 = sign(cross(s.a, s.b, t.a)), d2 = sign(cross(s.a, s.b, t.b));
    const int d3 = sign(cross(t.a, t.b, s.a)), d4 = sign(cross(t.a, t.b, s.b));
    if (d1 * d2 < 0 && d3 * d4 < 0) {
        const double u = cross(t.a, t.b, s.a) / (cross(t.a, t.b, s.a) - cross(t.a, t.b, s.b));
        at = {s.a.x + u * (s.b.x - s.a.x), s.a.y + u * (s.b.y - s.a.y)};
        return true;
    }
    for (const auto& [p, a, b, d] : {std::tuple{t.a, s.a, s.b, d1}, std::tuple{t.b, s.a, s.b, d2},
                                     std::tuple{s.a, t.a, t.b, d3}, std::tuple{s.b, t.a, t.b, d4}})
        if (d == 0 && within(p, a, b)) {
            at = p;
            return true;
        }
    return false;
}

bool gluedEnd(const Route& route, Point p) { return same(route.points.front(), p) || same(route.points.back(), p); }

} // namespace

bool SegmentEnters(Point a, Point b, const Rect& r)
{
    const double left = r.left + Near, right = r.right - Near, bottom = r.bottom + Near, top = r.top - Near;
    if (left >= right || bottom >= top)
        return false;
    const double dx = b.x - a.x, dy = b.y - a.y;
    double t0 = 0, t1 = 1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - left, right - a.x, a.y - bottom, top - a.y};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
    }
    return t0 < t1 || (t0 == t1 && dx == 0 && dy == 0);
}

int CountCrossings(const std::vector<Route>& routes)
{
    const std::vector<Segment> segments = segmentsOf(routes);
    const SegmentIndex index(segments);
    int crossings = 0;
    index.ForEachPair([&](const Segment& s, const Segment& t) {
        Point at;
        if (s.route == t.route || !meeting(s, t, at))
            return;
        if (gluedEnd(routes[s.route], at) && gluedEnd(routes[t.route], at))
            return;
        ++crossings;
    });
    return crossings;
}

double Score::Total() const
{
    return LabelInTheWayWeight * (labelsInTheWay + overfull) + CrossingWeight * crossings + length;
}

Score PlaceLabelsAndScore(const Layout& layout, std::vector<Placed>& placed)
{
    std::vector<Route> routes;
    for (const Placed& p : placed)
        routes.push_back(p.route);
    const std::vector<Segment> segments = segmentsOf(routes);
    const SegmentIndex index(segments);
    Score score;
    for (const Segment& s : segments)
        score.length += std::hypot(s.b.x - s.a.x, s.b.y - s.a.y);
    score.crossings = CountCrossings(routes);
    for (const Channel& channel : layout.channels)
        score.overfull += std::max(0, static_cast<int>(channel.bands.size() + channel.feet.size()) - channel.Capacity());

    std::vector<Rect> labels;
    for (Placed& p : placed) {
        int fewest = std::numeric_limits<int>::max();
        for (const LabelPlace& place : p.labelChoices) {
            const Rect& choice = place.box;
            int inTheWay = 0;
            for (const EntityBox& box : layout.boxes)
                inTheWay += choice.Overlaps(box.box) ? 1 : 0;
            for (const Rect& label : labels)
                inTheWay += choice.Overlaps(label) ? 1 : 0;
            index.ForEachNear(choice, [&](const Segment& s) { inTheWay += SegmentEnters(s.a, s.b, choice) ? 1 : 0; });
            if (inTheWay < fewest) {
                fewest = inTheWay;
                p.route.label = choice;
                p.route.labelAlign = place.align;
            }
            if (inTheWay == 0)
                break;
        }
        score.labelsInTheWay += fewest > 0 ? 1 : 0;
        labels.push_back(p.route.label);
    }
    return score;
}

} // namespace diagram
