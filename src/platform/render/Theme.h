#pragma once

// The theme of a drawing (visio/theme/theme1.xml): a DrawingML theme whose
// colour, font and format schemes Visio extends with variations, connector
// styles, line ends and fill patterns. A shape's QuickStyle cells pick from
// it: a colour (0 dark, 1 light, 2-7 accents, 8 background, 100-106 the
// colours of the page's colour variation) and for lines, fills, effects and
// fonts a style of the matrix (1-6, or 100-103 through the page's style
// variation). The theme fills in every cell whose value is "Themed".

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QColor>
#include <QString>

namespace render {

struct ThemeGradient {
    std::vector<std::pair<double, QColor>> stops;   // position 0..1, colour
    bool linear = true;
    double angleDegrees = 0;                        // of a linear gradient, clockwise from the x axis
};

struct ThemeFill {
    bool none = false;
    QColor color;                                   // a solid fill
    std::optional<ThemeGradient> gradient;
    int pattern = 1;                                // Visio's FillPattern for the style
};

struct ThemeLine {
    bool none = false;
    double weight = 0;                              // inches
    QColor color;
    int pattern = 1;
    int cap = 0;                                    // Visio's LineCap: 0 round, 1 square, 2 extended
    double rounding = 0;                            // inches
    int beginArrow = 0, beginArrowSize = 2, endArrow = 0, endArrowSize = 2;
};

struct ThemeShadow {
    QColor color;
    double offsetX = 0, offsetY = 0;                // inches, y up
};

class Theme {
public:
    // The theme of `xml`; nullptr when the text holds no theme.
    static std::shared_ptr<const Theme> parse(const std::string& xml);
    ~Theme();

    enum class Matrix { Fill, Line, Effect, Font };
    // The style index (1-6) a QuickStyle matrix cell selects: 1-6 as they
    // are, 100-103 through the variation style scheme `variation`; 0 none.
    int styleIndex(int quickStyleMatrix, int variation, Matrix matrix) const;
    // The colour a QuickStyle colour cell selects in the colour variation
    // `variation`.
    QColor color(int quickStyleColor, int variation) const;
    // The fill, line, shadow and font colour of style `index` (1-6), with
    // `placeholder` for the colour the style leaves to the shape; nothing
    // when the theme has no such style. Connectors take the connector scheme.
    std::optional<ThemeFill> fill(int index, const QColor& placeholder, bool connector) const;
    std::optional<ThemeLine> line(int index, const QColor& placeholder, bool connector) const;
    std::optional<ThemeShadow> shadow(int index, const QColor& placeholder, bool connector) const;
    std::optional<QColor> fontColor(int index, const QColor& placeholder, bool connector) const;
    // The typeface of the minor (body) or major (heading) font; empty when none.
    QString font(bool major) const;

    struct Data;

private:
    explicit Theme(std::unique_ptr<Data> data);
    std::unique_ptr<Data> data_;
};

} // namespace render
