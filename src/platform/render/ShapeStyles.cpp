#include "platform/render/ShapeStyles.h"

#include <algorithm>
#include <cmath>

namespace render {

namespace {

// Visio's line when neither the cells nor a theme say more: 0.75 pt black.
constexpr double kDefaultLineWeight = 0.75 / 72;

ThemeLine themeLineOf(const ShapeCells& cells) {
    ThemeLine line;
    line.weight = kDefaultLineWeight;
    line.color = Qt::black;
    if (!cells.theme())
        return line;
    const int style = cells.themeStyle(cell::QuickStyleLineMatrix, Theme::Matrix::Line);
    const QColor placeholder = cells.themeColor(cell::QuickStyleLineColor, 0);
    if (std::optional<ThemeLine> themed = cells.theme()->line(style, placeholder, cells.isConnector()))
        return *themed;
    line.color = placeholder;
    return line;
}

ThemeFill themeFillOf(const ShapeCells& cells) {
    ThemeFill fill;
    fill.color = Qt::white;
    if (!cells.theme())
        return fill;
    const int style = cells.themeStyle(cell::QuickStyleFillMatrix, Theme::Matrix::Fill);
    const QColor placeholder = cells.themeColor(cell::QuickStyleFillColor, 1);
    if (std::optional<ThemeFill> themed = cells.theme()->fill(style, placeholder, cells.isConnector()))
        return *themed;
    fill.color = placeholder;
    return fill;
}

// A number cell, the theme's value where it is themed.
template <class Themed>
double numberOr(const ShapeCells& cells, const visio::CellKey& key, double otherwise, Themed themed) {
    visio::CellResult r = cells.get(key);
    if (ShapeCells::isThemed(r))
        return themed();
    return r.numberOr(otherwise);
}

template <class Themed>
QColor colorOr(const ShapeCells& cells, const visio::CellKey& key, QColor otherwise, Themed themed) {
    visio::CellResult r = cells.get(key);
    if (ShapeCells::isThemed(r))
        return themed();
    return colorOf(r, cells.context().colors).value_or(otherwise);
}

// The stops of a FillGradient or LineGradient section; the theme's where
// the section is themed.
std::vector<GradientStop> gradientStops(const ShapeCells& cells, const char* section,
                                        const std::optional<ThemeGradient>& themed, double transparency) {
    std::vector<GradientStop> stops;
    for (const visio::SheetRow& row : cells.sheet().Rows(section)) {
        visio::CellResult color = cells.get(visio::CellKey(section, row.key, "GradientStopColor"));
        visio::CellResult position = cells.get(visio::CellKey(section, row.key, "GradientStopPosition"));
        visio::CellResult trans = cells.get(visio::CellKey(section, row.key, "GradientStopColorTrans"));
        if (ShapeCells::isThemed(color) || ShapeCells::isThemed(position)) {
            if (!themed)
                return {};
            for (const auto& [at, c] : themed->stops)
                stops.push_back({at, withTransparency(c, transparency)});
            return stops;
        }
        if (!color.exists)
            continue;
        stops.push_back({std::clamp(position.numberOr(0), 0.0, 1.0),
                         withTransparency(colorOf(color, cells.context().colors).value_or(Qt::black),
                                          trans.numberOr(transparency))});
    }
    std::stable_sort(stops.begin(), stops.end(),
                     [](const GradientStop& a, const GradientStop& b) { return a.position < b.position; });
    return stops;
}

// Where a radial gradient starts, by the direction cell (1-7; 8-12 start
// from the same places as rectangles, drawn here as circles).
QPointF radialFocus(int direction) {
    switch (direction) {
    case 1: case 8: return {1, 0};
    case 2: case 9: return {0, 0};
    case 4: return {0.5, 0};
    case 5: return {0.5, 1};
    case 6: case 11: return {1, 1};
    case 7: case 12: return {0, 1};
    default: return {0.5, 0.5};
    }
}

std::optional<Gradient> gradientOf(const ShapeCells& cells, bool line, const std::optional<ThemeGradient>& themed,
                                   double transparency) {
    Gradient g;
    const auto& dirKey = line ? cell::LineGradientDir : cell::FillGradientDir;
    const auto& angleKey = line ? cell::LineGradientAngle : cell::FillGradientAngle;
    const int direction = static_cast<int>(numberOr(cells, dirKey, 0, [&] { return themed && !themed->linear ? 3.0 : 0.0; }));
    // The page's y runs up; the angle turns clockwise from the x axis.
    g.angle = -numberOr(cells, angleKey, 0, [&] { return themed ? themed->angleDegrees * M_PI / 180 : 0.0; });
    g.radial = direction != 0;
    g.focus = radialFocus(direction);
    g.stops = gradientStops(cells, line ? "LineGradient" : "FillGradient", themed, transparency);
    if (g.stops.empty())
        return std::nullopt;
    return g;
}

template <class Themed>
bool enabled(const ShapeCells& cells, const visio::CellKey& key, Themed themedValue) {
    return numberOr(cells, key, 0, [&] { return themedValue() ? 1.0 : 0.0; }) != 0;
}

} // namespace

LineStyle lineStyleOf(const ShapeCells& cells) {
    std::optional<ThemeLine> themedLine;
    auto themed = [&]() -> const ThemeLine& {
        if (!themedLine)
            themedLine = themeLineOf(cells);
        return *themedLine;
    };
    LineStyle style;
    style.pattern = static_cast<int>(numberOr(cells, cell::LinePattern, 1, [&] {
        return themed().none ? 0.0 : static_cast<double>(themed().pattern);
    }));
    style.visible = style.pattern != 0;
    if (!style.visible)
        return style;
    style.weight = numberOr(cells, cell::LineWeight, kDefaultLineWeight, [&] { return themed().weight; }) /
                   cells.context().paperScale;
    style.cap = static_cast<int>(numberOr(cells, cell::LineCap, 0, [&] { return static_cast<double>(themed().cap); }));
    const double transparency = numberOr(cells, cell::LineColorTrans, 0, [] { return 0.0; });
    style.color = withTransparency(colorOr(cells, cell::LineColor, Qt::black, [&] { return themed().color; }),
                                   transparency);
    if (enabled(cells, cell::LineGradientEnabled, [] { return false; }))
        style.gradient = gradientOf(cells, true, std::nullopt, transparency);
    return style;
}

FillStyle fillStyleOf(const ShapeCells& cells) {
    std::optional<ThemeFill> themedFill;
    auto themed = [&]() -> const ThemeFill& {
        if (!themedFill)
            themedFill = themeFillOf(cells);
        return *themedFill;
    };
    FillStyle style;
    style.pattern = static_cast<int>(numberOr(cells, cell::FillPattern, 1, [&] {
        return themed().none ? 0.0 : static_cast<double>(themed().pattern);
    }));
    // A gradient the cells or the theme turn on fills even a shape whose
    // pattern says none.
    const bool gradient = enabled(cells, cell::FillGradientEnabled, [&] { return !themed().none && themed().gradient.has_value(); });
    style.visible = style.pattern != 0 || gradient;
    if (!style.visible)
        return style;
    const double foreTrans = numberOr(cells, cell::FillForegndTrans, 0, [] { return 0.0; });
    const double backTrans = numberOr(cells, cell::FillBkgndTrans, 0, [] { return 0.0; });
    style.foreground = withTransparency(colorOr(cells, cell::FillForegnd, Qt::white, [&] { return themed().color; }),
                                        foreTrans);
    style.background = withTransparency(colorOr(cells, cell::FillBkgnd, Qt::white, [&] { return themed().color; }),
                                        backTrans);
    if (gradient)
        style.gradient = gradientOf(cells, false, themed().gradient, foreTrans);
    if (style.pattern == 0 && !style.gradient)
        style.visible = false;
    return style;
}

ShadowStyle shadowStyleOf(const ShapeCells& cells, QPointF pageOffset) {
    ShadowStyle shadow;
    visio::CellResult pattern = cells.get(cell::ShdwPattern);
    std::optional<ThemeShadow> themed;
    if (ShapeCells::isThemed(pattern) && cells.theme()) {
        const int style = cells.themeStyle(cell::QuickStyleEffectsMatrix, Theme::Matrix::Effect);
        themed = cells.theme()->shadow(style, cells.themeColor(cell::QuickStyleShadowColor, 0), cells.isConnector());
        shadow.visible = themed.has_value();
    } else {
        shadow.visible = pattern.numberOr(0) != 0;
    }
    if (!shadow.visible)
        return shadow;
    static const visio::CellKey shapeOffsetX("ShdwOffsetX"), shapeOffsetY("ShdwOffsetY");
    auto offset = [&](const visio::CellKey& modern, const visio::CellKey& legacy, double page, double theme) {
        visio::CellResult r = cells.get(modern);
        if (ShapeCells::isThemed(r))
            return theme;
        if (r.exists && !r.isText)
            return r.number;
        return cells.get(legacy).numberOr(page);
    };
    shadow.offset = QPointF(offset(cell::ShapeShdwOffsetX, shapeOffsetX, pageOffset.x(), themed ? themed->offsetX : 0),
                            offset(cell::ShapeShdwOffsetY, shapeOffsetY, pageOffset.y(), themed ? themed->offsetY : 0)) /
                    cells.context().paperScale;
    const double transparency = numberOr(cells, cell::ShdwForegndTrans, 0, [] { return 0.0; });
    shadow.color = withTransparency(
        colorOr(cells, cell::ShdwForegnd, QColor(0, 0, 0, 100),
                [&] { return themed ? themed->color : QColor(0, 0, 0, 100); }),
        transparency);
    return shadow;
}

ArrowEnds arrowEndsOf(const ShapeCells& cells) {
    std::optional<ThemeLine> themedLine;
    auto themed = [&]() -> const ThemeLine& {
        if (!themedLine)
            themedLine = themeLineOf(cells);
        return *themedLine;
    };
    ArrowEnds ends;
    ends.beginType = static_cast<int>(numberOr(cells, cell::BeginArrow, 0, [&] { return double(themed().beginArrow); }));
    ends.endType = static_cast<int>(numberOr(cells, cell::EndArrow, 0, [&] { return double(themed().endArrow); }));
    ends.beginSize =
        static_cast<int>(numberOr(cells, cell::BeginArrowSize, 2, [&] { return double(themed().beginArrowSize); }));
    ends.endSize = static_cast<int>(numberOr(cells, cell::EndArrowSize, 2, [&] { return double(themed().endArrowSize); }));
    return ends;
}

double roundingOf(const ShapeCells& cells) {
    return numberOr(cells, cell::Rounding, 0, [&] { return themeLineOf(cells).rounding; });
}

} // namespace render
