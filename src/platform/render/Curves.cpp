#include "platform/render/Curves.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include <QTransform>

namespace render {

namespace {

constexpr double kEpsilon = 1e-12;

// The centre of the circle through three points; nothing when they lie on a line.
std::optional<QPointF> circumcentre(QPointF a, QPointF b, QPointF c) {
    const double d = 2 * (a.x() * (b.y() - c.y()) + b.x() * (c.y() - a.y()) + c.x() * (a.y() - b.y()));
    const double scale = std::max({QPointF::dotProduct(a, a), QPointF::dotProduct(b, b), QPointF::dotProduct(c, c), 1.0});
    if (std::abs(d) < 1e-9 * scale)
        return std::nullopt;
    const double a2 = QPointF::dotProduct(a, a), b2 = QPointF::dotProduct(b, b), c2 = QPointF::dotProduct(c, c);
    return QPointF((a2 * (b.y() - c.y()) + b2 * (c.y() - a.y()) + c2 * (a.y() - b.y())) / d,
                   (a2 * (c.x() - b.x()) + b2 * (a.x() - c.x()) + c2 * (b.x() - a.x())) / d);
}

double normalizedAngle(double angle) {
    angle = std::fmod(angle, 2 * M_PI);
    return angle < 0 ? angle + 2 * M_PI : angle;
}

// Cubic pieces of the arc of the circle (centre, radius) from angle `from`
// turning by `sweep` (positive: counterclockwise), through `map`.
void appendCircleArc(Subpath& path, QPointF centre, double radius, double from, double sweep,
                     const QTransform& map) {
    const int pieces = std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / (M_PI / 2) - 1e-9)));
    const double step = sweep / pieces;
    const double k = 4.0 / 3.0 * std::tan(step / 4);
    for (int i = 0; i < pieces; ++i) {
        const double a0 = from + step * i, a1 = a0 + step;
        const QPointF p0 = centre + radius * QPointF(std::cos(a0), std::sin(a0));
        const QPointF p1 = centre + radius * QPointF(std::cos(a1), std::sin(a1));
        const QPointF c1 = p0 + k * radius * QPointF(-std::sin(a0), std::cos(a0));
        const QPointF c2 = p1 - k * radius * QPointF(-std::sin(a1), std::cos(a1));
        path.segments.push_back({true, map.map(c1), map.map(c2), map.map(p1)});
    }
}

// The arc from `a` through `m` to `b` in a space where it is circular; `back`
// maps that space to the shape's.
void appendCircularThrough(Subpath& path, QPointF a, QPointF m, QPointF b, const QTransform& back, QPointF to) {
    std::optional<QPointF> centre = circumcentre(a, m, b);
    if (!centre || (a - b).manhattanLength() < kEpsilon) {
        path.segments.push_back({false, {}, {}, to});
        return;
    }
    const double radius = std::hypot(a.x() - centre->x(), a.y() - centre->y());
    const double angleA = std::atan2(a.y() - centre->y(), a.x() - centre->x());
    const double turnToB = normalizedAngle(std::atan2(b.y() - centre->y(), b.x() - centre->x()) - angleA);
    const double turnToM = normalizedAngle(std::atan2(m.y() - centre->y(), m.x() - centre->x()) - angleA);
    // Counterclockwise when the middle point comes before the end that way.
    const double sweep = turnToM <= turnToB ? turnToB : turnToB - 2 * M_PI;
    appendCircleArc(path, *centre, radius, angleA, sweep, back);
    path.segments.back().to = to;
}

// The value of a rational B-spline at `t` (de Boor's algorithm on weighted points).
QPointF splineAt(const std::vector<QPointF>& points, const std::vector<double>& weights,
                 const std::vector<double>& knots, int degree, double t) {
    const int n = static_cast<int>(points.size()) - 1;
    int span = degree;
    while (span < n && t >= knots[static_cast<std::size_t>(span + 1)])
        ++span;
    struct H {
        double x, y, w;
    };
    std::vector<H> d(static_cast<std::size_t>(degree + 1));
    for (int j = 0; j <= degree; ++j) {
        const std::size_t i = static_cast<std::size_t>(j + span - degree);
        d[static_cast<std::size_t>(j)] = {points[i].x() * weights[i], points[i].y() * weights[i], weights[i]};
    }
    for (int r = 1; r <= degree; ++r) {
        for (int j = degree; j >= r; --j) {
            const double lo = knots[static_cast<std::size_t>(j + span - degree)];
            const double hi = knots[static_cast<std::size_t>(j + 1 + span - r)];
            const double alpha = hi - lo < kEpsilon ? 0 : (t - lo) / (hi - lo);
            H& cur = d[static_cast<std::size_t>(j)];
            const H& prev = d[static_cast<std::size_t>(j - 1)];
            cur = {(1 - alpha) * prev.x + alpha * cur.x, (1 - alpha) * prev.y + alpha * cur.y,
                   (1 - alpha) * prev.w + alpha * cur.w};
        }
    }
    const H& p = d[static_cast<std::size_t>(degree)];
    return std::abs(p.w) < kEpsilon ? QPointF(p.x, p.y) : QPointF(p.x / p.w, p.y / p.w);
}

} // namespace

void appendArcThrough(Subpath& path, QPointF through, QPointF to) {
    appendCircularThrough(path, path.end(), through, to, QTransform(), to);
}

void appendEllipticalArcThrough(Subpath& path, QPointF through, QPointF to, double angle, double ratio) {
    if (!std::isfinite(ratio) || std::abs(ratio) < kEpsilon) {
        path.segments.push_back({false, {}, {}, to});
        return;
    }
    // Turned so that the major axis lies along x and squeezed by the ratio,
    // the ellipse is a circle.
    QTransform toCircle;
    toCircle.scale(1 / ratio, 1);
    toCircle.rotateRadians(-angle);
    const QTransform back = toCircle.inverted();
    appendCircularThrough(path, toCircle.map(path.end()), toCircle.map(through), toCircle.map(to), back, to);
}

Subpath ellipseSubpath(QPointF center, QPointF axisEndA, QPointF axisEndB) {
    // The unit circle carried onto the ellipse by its two half axes.
    const QPointF u = axisEndA - center, v = axisEndB - center;
    const QTransform map(u.x(), u.y(), v.x(), v.y(), center.x(), center.y());
    Subpath s;
    s.start = map.map(QPointF(1, 0));
    appendCircleArc(s, QPointF(0, 0), 1, 0, 2 * M_PI, map);
    s.segments.back().to = s.start;
    s.closed = true;
    return s;
}

std::optional<std::vector<QPointF>> sampleSpline(const std::vector<QPointF>& points,
                                                 const std::vector<double>& weights,
                                                 const std::vector<double>& knots, int degree,
                                                 int samplesPerSpan) {
    const int n = static_cast<int>(points.size()) - 1;
    if (degree < 1 || n < degree || weights.size() != points.size() ||
        knots.size() != static_cast<std::size_t>(n + degree + 2) || !std::is_sorted(knots.begin(), knots.end()))
        return std::nullopt;
    const double first = knots[static_cast<std::size_t>(degree)];
    const double last = knots[static_cast<std::size_t>(n + 1)];
    if (last - first < kEpsilon)
        return std::nullopt;
    std::vector<QPointF> out;
    for (int span = degree; span <= n; ++span) {
        const double lo = knots[static_cast<std::size_t>(span)], hi = knots[static_cast<std::size_t>(span + 1)];
        if (hi - lo < kEpsilon)
            continue;
        for (int i = out.empty() ? 0 : 1; i <= samplesPerSpan; ++i)
            out.push_back(splineAt(points, weights, knots, degree, lo + (hi - lo) * i / samplesPerSpan));
    }
    return out;
}

std::optional<std::vector<double>> functionArguments(const std::string& text, const char* name) {
    std::size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    const std::size_t length = std::strlen(name);
    if (text.size() < at + length + 2 || strncasecmp(text.c_str() + at, name, length) != 0)
        return std::nullopt;
    at += length;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    if (at >= text.size() || text[at] != '(')
        return std::nullopt;
    std::vector<double> values;
    const char* p = text.c_str() + at + 1;
    for (;;) {
        while (std::isspace(static_cast<unsigned char>(*p)))
            ++p;
        if (*p == ')')
            return values;
        char* end = nullptr;
        const double v = std::strtod(p, &end);
        if (end == p)
            return std::nullopt;
        values.push_back(v);
        p = end;
        while (std::isspace(static_cast<unsigned char>(*p)))
            ++p;
        if (*p == ',')
            ++p;
        else if (*p != ')')
            return std::nullopt;
    }
}

} // namespace render
