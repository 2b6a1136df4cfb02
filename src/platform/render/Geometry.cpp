#include "platform/render/Geometry.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/render/Curves.h"

namespace render {

namespace {

constexpr double kEpsilon = 1e-9;
constexpr int kSamplesPerSpan = 12;

double length(QPointF v) { return std::hypot(v.x(), v.y()); }

bool samePoint(QPointF a, QPointF b) { return length(a - b) < 1e-7; }

struct PathBuilder {
    QSizeF size;
    QRectF clip;
    std::vector<Subpath> done;
    Subpath current;
    bool open = false;
    // SplineStart data waiting for its SplineKnot rows.
    struct Spline {
        int degree = 3;
        std::vector<QPointF> points;
        std::vector<double> knots;
        double lastKnot = 0;
    };
    std::optional<Spline> spline;

    QPointF relative(double x, double y) const { return {x * size.width(), y * size.height()}; }

    void finish() {
        flushSpline();
        if (open && !current.segments.empty()) {
            current.closed = samePoint(current.start, current.end());
            done.push_back(current);
        }
        open = false;
        current = Subpath();
    }
    void moveTo(QPointF p) {
        finish();
        current.start = p;
        open = true;
    }
    // A drawing row without a MoveTo before it starts at the origin.
    void ensureOpen() {
        if (!open)
            moveTo(QPointF(0, 0));
    }
    void lineTo(QPointF p) {
        ensureOpen();
        current.segments.push_back({false, {}, {}, p});
    }
    void polyline(const std::vector<QPointF>& points) {
        for (QPointF p : points)
            lineTo(p);
    }

    void nurbsTo(const GeometryRow& row);
    void polylineTo(const GeometryRow& row);
    void splineStart(const GeometryRow& row);
    void splineKnot(const GeometryRow& row);
    void flushSpline();
    void infiniteLine(const GeometryRow& row);
    void add(const GeometryRow& row);
};

void PathBuilder::nurbsTo(const GeometryRow& row) {
    ensureOpen();
    const QPointF end(row.x, row.y);
    std::optional<std::vector<double>> data = functionArguments(row.e, "NURBS");
    // NURBS(last knot, degree, x type, y type, then x, y, knot, weight per point)
    if (!data || data->size() < 4 || (data->size() - 4) % 4 != 0) {
        lineTo(end);
        return;
    }
    const double lastKnot = (*data)[0];
    const int degree = static_cast<int>((*data)[1]);
    const bool xAbsolute = (*data)[2] != 0, yAbsolute = (*data)[3] != 0;
    std::vector<QPointF> points{current.end()};
    std::vector<double> weights{row.d}, knots{row.c};
    for (std::size_t i = 4; i + 3 < data->size(); i += 4) {
        const double x = (*data)[i], y = (*data)[i + 1];
        points.emplace_back(xAbsolute ? x : x * size.width(), yAbsolute ? y : y * size.height());
        knots.push_back((*data)[i + 2]);
        weights.push_back((*data)[i + 3]);
    }
    points.push_back(end);
    knots.push_back(row.a);
    weights.push_back(row.b);
    for (int i = 0; i <= degree; ++i)
        knots.push_back(lastKnot);
    std::optional<std::vector<QPointF>> samples = sampleSpline(points, weights, knots, degree, kSamplesPerSpan);
    if (!samples) {
        lineTo(end);
        return;
    }
    samples->back() = end;
    polyline(std::vector<QPointF>(samples->begin() + 1, samples->end()));
}

void PathBuilder::polylineTo(const GeometryRow& row) {
    std::optional<std::vector<double>> data = functionArguments(row.e, "POLYLINE");
    if (data && data->size() >= 2 && data->size() % 2 == 0) {
        const bool xAbsolute = (*data)[0] != 0, yAbsolute = (*data)[1] != 0;
        for (std::size_t i = 2; i + 1 < data->size(); i += 2)
            lineTo(QPointF(xAbsolute ? (*data)[i] : (*data)[i] * size.width(),
                           yAbsolute ? (*data)[i + 1] : (*data)[i + 1] * size.height()));
    }
    lineTo(QPointF(row.x, row.y));
}

// SplineStart: X, Y the second control point, A the second knot, B the first
// knot, C the last knot, D the degree; each SplineKnot adds a control point and
// its knot. The first control point is where the path stands.
void PathBuilder::splineStart(const GeometryRow& row) {
    ensureOpen();
    flushSpline();
    spline = Spline{std::max(1, static_cast<int>(row.d)), {current.end(), QPointF(row.x, row.y)}, {row.b, row.a}, row.c};
}

void PathBuilder::splineKnot(const GeometryRow& row) {
    if (!spline) {
        lineTo(QPointF(row.x, row.y));
        return;
    }
    spline->points.emplace_back(row.x, row.y);
    spline->knots.push_back(row.a);
}

void PathBuilder::flushSpline() {
    if (!spline)
        return;
    Spline s = std::move(*spline);
    spline.reset();
    // Clamped at both ends: the curve starts and ends at its end points.
    const std::size_t count = s.points.size();
    const int degree = std::min(s.degree, static_cast<int>(count) - 1);
    std::vector<double> knots(static_cast<std::size_t>(degree + 1), s.knots.front());
    for (std::size_t i = 1; knots.size() < count && i < s.knots.size(); ++i)
        knots.push_back(s.knots[i]);
    while (knots.size() < count)
        knots.push_back(s.lastKnot);
    for (int i = 0; i <= degree; ++i)
        knots.push_back(std::max(s.lastKnot, knots.back()));
    std::vector<double> weights(count, 1.0);
    std::optional<std::vector<QPointF>> samples = degree >= 1 ? sampleSpline(s.points, weights, knots, degree,
                                                                              kSamplesPerSpan)
                                                               : std::nullopt;
    if (samples)
        polyline(std::vector<QPointF>(samples->begin() + 1, samples->end()));
    else
        polyline(std::vector<QPointF>(s.points.begin() + 1, s.points.end()));
}

// The line through (X, Y) and (A, B), drawn across the clip rectangle.
void PathBuilder::infiniteLine(const GeometryRow& row) {
    finish();
    const QPointF p(row.x, row.y);
    QPointF dir(row.a - row.x, row.b - row.y);
    if (length(dir) < kEpsilon)
        return;
    dir /= length(dir);
    const double reach = std::max(clip.width() + clip.height(), 1.0) +
                         std::hypot(p.x() - clip.center().x(), p.y() - clip.center().y());
    moveTo(p - dir * reach);
    lineTo(p + dir * reach);
    finish();
}

void PathBuilder::add(const GeometryRow& row) {
    const std::string& t = row.type;
    if (t != "SplineKnot")
        flushSpline();
    if (t == "MoveTo") {
        moveTo({row.x, row.y});
    } else if (t == "RelMoveTo") {
        moveTo(relative(row.x, row.y));
    } else if (t == "LineTo") {
        lineTo({row.x, row.y});
    } else if (t == "RelLineTo") {
        lineTo(relative(row.x, row.y));
    } else if (t == "ArcTo") {
        ensureOpen();
        // A is the bow: how far the arc's middle stands from its chord's,
        // positive to the right of the way from begin to end.
        const QPointF from = current.end(), to(row.x, row.y);
        const QPointF chord = to - from;
        if (length(chord) < kEpsilon || std::abs(row.a) < kEpsilon) {
            lineTo(to);
        } else {
            const QPointF right = QPointF(chord.y(), -chord.x()) / length(chord);
            appendArcThrough(current, (from + to) / 2 + right * row.a, to);
        }
    } else if (t == "EllipticalArcTo") {
        ensureOpen();
        appendEllipticalArcThrough(current, {row.a, row.b}, {row.x, row.y}, row.c, row.d);
    } else if (t == "RelEllipticalArcTo") {
        ensureOpen();
        appendEllipticalArcThrough(current, relative(row.a, row.b), relative(row.x, row.y), row.c, row.d);
    } else if (t == "RelCubBezTo") {
        ensureOpen();
        current.segments.push_back({true, relative(row.a, row.b), relative(row.c, row.d), relative(row.x, row.y)});
    } else if (t == "RelQuadBezTo") {
        ensureOpen();
        const QPointF p0 = current.end(), q = relative(row.a, row.b), p1 = relative(row.x, row.y);
        current.segments.push_back({true, p0 + (q - p0) * (2.0 / 3), p1 + (q - p1) * (2.0 / 3), p1});
    } else if (t == "NURBSTo") {
        nurbsTo(row);
    } else if (t == "PolylineTo") {
        polylineTo(row);
    } else if (t == "SplineStart") {
        splineStart(row);
    } else if (t == "SplineKnot") {
        splineKnot(row);
    } else if (t == "Ellipse") {
        finish();
        done.push_back(ellipseSubpath({row.x, row.y}, {row.a, row.b}, {row.c, row.d}));
    } else if (t == "InfiniteLine") {
        infiniteLine(row);
    }
}

QPointF directionOf(QPointF from, const Segment& s, bool atStart) {
    if (!s.cubic)
        return s.to - from;
    if (atStart)
        return !samePoint(s.c1, from) ? s.c1 - from : !samePoint(s.c2, from) ? s.c2 - from : s.to - from;
    return !samePoint(s.c2, s.to) ? s.to - s.c2 : !samePoint(s.c1, s.to) ? s.to - s.c1 : s.to - from;
}

QPointF lerp(QPointF a, QPointF b, double t) { return a + (b - a) * t; }

// The part of a cubic from `t` on, or up to `t`.
Segment cubicFrom(QPointF p0, const Segment& s, double t, QPointF& newStart) {
    const QPointF a = lerp(p0, s.c1, t), b = lerp(s.c1, s.c2, t), c = lerp(s.c2, s.to, t);
    const QPointF d = lerp(a, b, t), e = lerp(b, c, t);
    newStart = lerp(d, e, t);
    return {true, e, c, s.to};
}

Segment cubicUpTo(QPointF p0, const Segment& s, double t) {
    const QPointF a = lerp(p0, s.c1, t), b = lerp(s.c1, s.c2, t), c = lerp(s.c2, s.to, t);
    const QPointF d = lerp(a, b, t), e = lerp(b, c, t);
    return {true, a, d, lerp(d, e, t)};
}

QPointF cubicAt(QPointF p0, const Segment& s, double t) {
    const double u = 1 - t;
    return p0 * (u * u * u) + s.c1 * (3 * u * u * t) + s.c2 * (3 * u * t * t) + s.to * (t * t * t);
}

// The parameter at `distance` along a cubic from its start, sampled.
double cubicParameterAt(QPointF p0, const Segment& s, double distance) {
    constexpr int steps = 32;
    QPointF previous = p0;
    double walked = 0;
    for (int i = 1; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        const QPointF p = cubicAt(p0, s, t);
        const double piece = length(p - previous);
        if (walked + piece >= distance && piece > 0)
            return (t - 1.0 / steps) + (distance - walked) / piece / steps;
        walked += piece;
        previous = p;
    }
    return 1;
}

double segmentLength(QPointF from, const Segment& s) {
    if (!s.cubic)
        return length(s.to - from);
    double total = 0;
    QPointF previous = from;
    for (int i = 1; i <= 16; ++i) {
        const QPointF p = cubicAt(from, s, i / 16.0);
        total += length(p - previous);
        previous = p;
    }
    return total;
}

// The arc that rounds the corner at `corner` between a piece arriving along
// `in` and one leaving along `out`, as far back as `reach` allows.
struct Rounded {
    QPointF enter, leave;
    Segment arc;
};

std::optional<Rounded> roundedCorner(QPointF corner, QPointF in, QPointF out, double radius, double reachIn,
                                     double reachOut) {
    const double li = length(in), lo = length(out);
    if (li < kEpsilon || lo < kEpsilon)
        return std::nullopt;
    const QPointF u = in / li, v = out / lo;
    const double turn = std::acos(std::clamp(QPointF::dotProduct(u, v), -1.0, 1.0));
    if (turn < 1e-3 || turn > M_PI - 1e-3)
        return std::nullopt;
    double r = radius;
    double back = r * std::tan(turn / 2);
    const double room = std::min(reachIn, reachOut);
    if (back > room) {
        back = room;
        r = back / std::tan(turn / 2);
    }
    Rounded rounded;
    rounded.enter = corner - u * back;
    rounded.leave = corner + v * back;
    const double k = 4.0 / 3.0 * std::tan(turn / 4);
    rounded.arc = {true, rounded.enter + u * (k * r), rounded.leave - v * (k * r), rounded.leave};
    return rounded;
}

} // namespace

QPointF Subpath::startDirection() const {
    QPointF from = start;
    for (const Segment& s : segments) {
        QPointF d = directionOf(from, s, true);
        if (length(d) > kEpsilon)
            return d / length(d);
        from = s.to;
    }
    return {};
}

QPointF Subpath::endDirection() const {
    for (std::size_t i = segments.size(); i-- > 0;) {
        const QPointF from = i == 0 ? start : segments[i - 1].to;
        QPointF d = directionOf(from, segments[i], false);
        if (length(d) > kEpsilon)
            return d / length(d);
    }
    return {};
}

std::vector<Subpath> subpathsOfRows(const std::vector<GeometryRow>& rows, const QSizeF& size,
                                    const QRectF& infiniteLineClip) {
    PathBuilder builder;
    builder.size = size;
    builder.clip = infiniteLineClip;
    for (const GeometryRow& row : rows)
        builder.add(row);
    builder.finish();
    return std::move(builder.done);
}

void roundCorners(Subpath& subpath, double radius) {
    const std::size_t n = subpath.segments.size();
    if (radius <= 0 || n < 2)
        return;
    // Each straight piece lends at most half its length to each of its corners.
    std::vector<QPointF> from(n);
    for (std::size_t i = 0; i < n; ++i)
        from[i] = i == 0 ? subpath.start : subpath.segments[i - 1].to;
    auto half = [&](std::size_t i) { return length(subpath.segments[i].to - from[i]) / 2; };
    std::vector<std::optional<Rounded>> corners(n);   // corner i: at the end of piece i
    const std::size_t last = subpath.closed ? n : n - 1;
    for (std::size_t i = 0; i < last; ++i) {
        const std::size_t next = (i + 1) % n;
        const Segment &a = subpath.segments[i], &b = subpath.segments[next];
        if (a.cubic || b.cubic)
            continue;
        corners[i] = roundedCorner(a.to, a.to - from[i], b.to - from[next], radius, half(i), half(next));
    }
    Subpath out;
    out.closed = subpath.closed;
    out.start = subpath.closed && corners[n - 1] ? corners[n - 1]->leave : subpath.start;
    for (std::size_t i = 0; i < n; ++i) {
        const Segment& s = subpath.segments[i];
        if (!corners[i]) {
            out.segments.push_back(i == n - 1 && subpath.closed ? Segment{s.cubic, s.c1, s.c2, out.start} : s);
            continue;
        }
        out.segments.push_back({false, {}, {}, corners[i]->enter});
        out.segments.push_back(corners[i]->arc);
    }
    subpath = std::move(out);
}

void trimStart(Subpath& subpath, double distance) {
    while (distance > kEpsilon && !subpath.segments.empty()) {
        Segment& s = subpath.segments.front();
        const double len = segmentLength(subpath.start, s);
        if (len <= distance) {
            distance -= len;
            subpath.start = s.to;
            subpath.segments.erase(subpath.segments.begin());
            continue;
        }
        if (!s.cubic) {
            subpath.start = lerp(subpath.start, s.to, distance / len);
        } else {
            QPointF newStart;
            s = cubicFrom(subpath.start, s, cubicParameterAt(subpath.start, s, distance), newStart);
            subpath.start = newStart;
        }
        return;
    }
}

void trimEnd(Subpath& subpath, double distance) {
    while (distance > kEpsilon && !subpath.segments.empty()) {
        const QPointF from = subpath.segments.size() > 1 ? subpath.segments[subpath.segments.size() - 2].to
                                                          : subpath.start;
        Segment& s = subpath.segments.back();
        const double len = segmentLength(from, s);
        if (len <= distance) {
            distance -= len;
            subpath.segments.pop_back();
            continue;
        }
        if (!s.cubic)
            s.to = lerp(s.to, from, distance / len);
        else
            s = cubicUpTo(from, s, cubicParameterAt(from, s, len - distance));
        return;
    }
}

QPainterPath painterPathOf(const std::vector<Subpath>& subpaths) {
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    for (const Subpath& s : subpaths) {
        path.moveTo(s.start);
        for (const Segment& seg : s.segments) {
            if (seg.cubic)
                path.cubicTo(seg.c1, seg.c2, seg.to);
            else
                path.lineTo(seg.to);
        }
        if (s.closed)
            path.closeSubpath();
    }
    return path;
}

} // namespace render
