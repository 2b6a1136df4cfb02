#include "platform/render/Paints.h"

#include <algorithm>
#include <cmath>

#include <QLinearGradient>
#include <QRadialGradient>

namespace render {

namespace {

// Hatches are a twelfth of an inch apart, their marks a pixel at 96 dpi.
constexpr double kHatchSpacing = 1.0 / 12;
constexpr double kMark = 1.0 / 96;

void addLines(QPainterPath& marks, const QRectF& box, double angle, double spacing, double mark) {
    // Lines at `angle` across the box, `spacing` apart, as thin rectangles.
    const QPointF c = box.center();
    const double reach = std::hypot(box.width(), box.height()) / 2 + spacing;
    const QPointF along(std::cos(angle), std::sin(angle)), across(-along.y(), along.x());
    for (double o = -reach; o <= reach; o += spacing) {
        const QPointF mid = c + across * o;
        QPolygonF band;
        band << mid - along * reach - across * (mark / 2) << mid + along * reach - across * (mark / 2)
             << mid + along * reach + across * (mark / 2) << mid - along * reach + across * (mark / 2);
        marks.addPolygon(band);
        marks.closeSubpath();
    }
}

// Dots of a pixel at 96 dpi, `across` and `down` pixels apart, every other
// row shifted by half; coarser where a box would take too many.
void addDots(QPainterPath& marks, const QRectF& box, int across, int down, double mark) {
    double scale = 1;
    while (box.width() * box.height() / (across * down * mark * mark * scale * scale) > 40000)
        scale *= 2;
    const double dx = across * mark * scale, dy = down * mark * scale, size = mark * scale;
    int row = 0;
    for (double y = box.top(); y <= box.bottom(); y += dy, ++row)
        for (double x = box.left() + (row % 2 ? dx / 2 : 0); x <= box.right(); x += dx)
            marks.addRect(x, y, size, size);
}

QPainterPath hatchOf(int pattern, const QRectF& box, double paperScale) {
    QPainterPath marks;
    marks.setFillRule(Qt::WindingFill);
    const double s = kHatchSpacing / paperScale, m = kMark / paperScale;
    switch (pattern) {
    case 2: addLines(marks, box, M_PI / 4, s, m); break;
    case 3: addLines(marks, box, 0, s, m); addLines(marks, box, M_PI / 2, s, m); break;
    case 4: addLines(marks, box, M_PI / 4, s, m); addLines(marks, box, -M_PI / 4, s, m); break;
    case 5: addLines(marks, box, -M_PI / 4, s, m); break;
    case 6: addLines(marks, box, 0, s, m); break;
    case 7: addLines(marks, box, M_PI / 2, s, m); break;
    case 8: addDots(marks, box, 2, 1, m); break;
    case 9: addDots(marks, box, 2, 2, m); break;
    case 10: addDots(marks, box, 4, 2, m); break;
    case 11: addDots(marks, box, 4, 4, m); break;
    case 12: addLines(marks, box, 0, s / 2, m); break;
    case 13: addLines(marks, box, M_PI / 2, s / 2, m); break;
    case 14: addLines(marks, box, M_PI / 4, s / 2, m); break;
    case 15: addLines(marks, box, -M_PI / 4, s / 2, m); break;
    case 16: addLines(marks, box, 0, s / 2, m); addLines(marks, box, M_PI / 2, s / 2, m); break;
    case 17: addLines(marks, box, M_PI / 4, s / 2, m); addLines(marks, box, -M_PI / 4, s / 2, m); break;
    default: addDots(marks, box, 3, 3, m); break;
    }
    return marks;
}

// Visio's older gradient fills (patterns 25-40) from the foreground to the
// background colour.
std::optional<Gradient> legacyGradient(int pattern, const QColor& fore, const QColor& back) {
    if (pattern < 25 || pattern > 40)
        return std::nullopt;
    Gradient g;
    auto twoStops = [&](QColor a, QColor b) { g.stops = {{0, a}, {1, b}}; };
    auto mirrored = [&](QColor edge, QColor middle) { g.stops = {{0, edge}, {0.5, middle}, {1, edge}}; };
    switch (pattern) {
    case 25: twoStops(fore, back); break;
    case 26: mirrored(back, fore); break;
    case 27: twoStops(back, fore); break;
    case 28: g.angle = -M_PI / 2; twoStops(fore, back); break;
    case 29: g.angle = -M_PI / 2; mirrored(back, fore); break;
    case 30: g.angle = -M_PI / 2; twoStops(back, fore); break;
    case 31: g.angle = -M_PI / 4; twoStops(fore, back); break;
    case 32: g.angle = -3 * M_PI / 4; twoStops(fore, back); break;
    case 33: g.angle = M_PI / 4; twoStops(fore, back); break;
    case 34: g.angle = 3 * M_PI / 4; twoStops(fore, back); break;
    case 35: g.radial = true; twoStops(fore, back); break;
    case 36: g.radial = true; g.focus = {0, 1}; twoStops(fore, back); break;
    case 37: g.radial = true; g.focus = {1, 1}; twoStops(fore, back); break;
    case 38: g.radial = true; g.focus = {0, 0}; twoStops(fore, back); break;
    case 39: g.radial = true; g.focus = {1, 0}; twoStops(fore, back); break;
    default: g.radial = true; twoStops(fore, back); break;
    }
    return g;
}

} // namespace

QGradient gradientOf(const Gradient& gradient, const QRectF& box) {
    QGradientStops stops;
    for (const GradientStop& s : gradient.stops)
        stops.append({s.position, s.color});
    if (gradient.radial) {
        const QPointF focus(box.left() + gradient.focus.x() * box.width(),
                            box.top() + gradient.focus.y() * box.height());
        double radius = 0;
        for (QPointF corner : {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()})
            radius = std::max(radius, std::hypot(corner.x() - focus.x(), corner.y() - focus.y()));
        QRadialGradient radial(focus, std::max(radius, 1e-6));
        radial.setStops(stops);
        return radial;
    }
    const QPointF dir(std::cos(gradient.angle), std::sin(gradient.angle));
    const double half = (std::abs(box.width() * dir.x()) + std::abs(box.height() * dir.y())) / 2;
    QLinearGradient linear(box.center() - dir * half, box.center() + dir * half);
    linear.setStops(stops);
    return linear;
}

FillPaint fillPaintOf(const FillStyle& fill, const QRectF& box, double paperScale) {
    FillPaint paint;
    if (fill.gradient) {
        paint.brush = QBrush(gradientOf(*fill.gradient, box));
    } else if (std::optional<Gradient> legacy = legacyGradient(fill.pattern, fill.foreground, fill.background)) {
        paint.brush = QBrush(gradientOf(*legacy, box));
    } else if (fill.pattern <= 1) {
        paint.brush = QBrush(fill.foreground);
    } else {
        paint.brush = QBrush(fill.background);
        paint.marks = hatchOf(fill.pattern, box, paperScale);
        paint.markColor = fill.foreground;
    }
    return paint;
}

QList<qreal> dashPatternOf(int pattern, bool roundCap) {
    static const std::vector<std::vector<qreal>> patterns = {
        /* 2 */ {7, 5}, /* 3 */ {0, 5}, /* 4 */ {7, 5, 0, 5}, /* 5 */ {7, 5, 0, 5, 0, 5},
        /* 6 */ {7, 5, 7, 5, 0, 5}, /* 7 */ {19, 5, 7, 5}, /* 8 */ {19, 5, 7, 5, 7, 5},
        /* 9 */ {3, 3}, /* 10 */ {0, 3}, /* 11 */ {3, 3, 0, 3}, /* 12 */ {3, 3, 0, 3, 0, 3},
        /* 13 */ {3, 3, 3, 3, 0, 3}, /* 14 */ {9, 3, 3, 3}, /* 15 */ {9, 3, 3, 3, 3, 3},
        /* 16 */ {14, 10}, /* 17 */ {0, 10}, /* 18 */ {14, 10, 0, 10}, /* 19 */ {14, 10, 0, 10, 0, 10},
        /* 20 */ {14, 10, 14, 10, 0, 10}, /* 21 */ {38, 10, 14, 10}, /* 22 */ {38, 10, 14, 10, 14, 10},
        /* 23 */ {1, 1},
    };
    if (pattern < 2 || pattern > 23)
        return {};
    QList<qreal> dashes;
    for (qreal v : patterns[static_cast<std::size_t>(pattern - 2)])
        // A dot is a dash of no length, which only a round cap shows.
        dashes.append(v == 0 ? (roundCap ? 1e-3 : 1) : v);
    return dashes;
}

QPen penOf(const LineStyle& line, const QRectF& box) {
    QPen pen(line.gradient ? QBrush(gradientOf(*line.gradient, box)) : QBrush(line.color), line.weight);
    switch (line.cap) {
    case 1: pen.setCapStyle(Qt::FlatCap); pen.setJoinStyle(Qt::MiterJoin); break;
    case 2: pen.setCapStyle(Qt::SquareCap); pen.setJoinStyle(Qt::MiterJoin); break;
    default: pen.setCapStyle(Qt::RoundCap); pen.setJoinStyle(Qt::RoundJoin); break;
    }
    pen.setMiterLimit(3);
    QList<qreal> dashes = dashPatternOf(line.pattern, line.cap == 0);
    if (!dashes.isEmpty() && line.weight > 0)
        pen.setDashPattern(dashes);
    return pen;
}

} // namespace render
