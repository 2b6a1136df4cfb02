#include "platform/render/Theme.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>

#include <pugixml.hpp>

namespace render {

namespace {

constexpr double kEmuPerInch = 914400;

// Elements are matched by their local names: prefixes are the writer's choice.
const char* localName(pugi::xml_node node) {
    const char* name = node.name();
    const char* colon = std::strchr(name, ':');
    return colon ? colon + 1 : name;
}

pugi::xml_node child(pugi::xml_node node, const char* name) {
    for (pugi::xml_node c : node.children())
        if (std::strcmp(localName(c), name) == 0)
            return c;
    return {};
}

std::vector<pugi::xml_node> elementChildren(pugi::xml_node node) {
    std::vector<pugi::xml_node> out;
    for (pugi::xml_node c : node.children())
        if (c.type() == pugi::node_element)
            out.push_back(c);
    return out;
}

// The Visio extension `name` anywhere in an extLst below `node`.
pugi::xml_node extension(pugi::xml_node node, const char* name) {
    for (pugi::xml_node ext : child(node, "extLst").children())
        if (pugi::xml_node found = child(ext, name))
            return found;
    return {};
}

// A DrawingML colour with its modifiers, resolved once the placeholder is known.
struct ColorSpec {
    enum class Kind { None, Rgb, Placeholder } kind = Kind::None;
    QColor rgb;
    std::vector<std::pair<std::string, double>> modifiers;   // name, value / 100000
};

QColor applyModifiers(QColor c, const std::vector<std::pair<std::string, double>>& modifiers) {
    for (const auto& [name, v] : modifiers) {
        if (name == "tint") {
            c.setRgbF(static_cast<float>(c.redF() * v + (1 - v)), static_cast<float>(c.greenF() * v + (1 - v)),
                      static_cast<float>(c.blueF() * v + (1 - v)), c.alphaF());
        } else if (name == "shade") {
            c.setRgbF(static_cast<float>(c.redF() * v), static_cast<float>(c.greenF() * v),
                      static_cast<float>(c.blueF() * v), c.alphaF());
        } else if (name == "alpha") {
            c.setAlphaF(static_cast<float>(std::clamp(v, 0.0, 1.0)));
        } else {
            float h = 0, s = 0, l = 0, a = 0;
            c.getHslF(&h, &s, &l, &a);
            if (h < 0)
                h = 0;
            if (name == "lumMod")
                l = static_cast<float>(l * v);
            else if (name == "lumOff")
                l = static_cast<float>(l + v);
            else if (name == "satMod")
                s = static_cast<float>(s * v);
            else if (name == "satOff")
                s = static_cast<float>(s + v);
            else if (name == "hueOff")
                h = static_cast<float>(std::fmod(h + v * 100000 / 60000 / 360 + 1, 1.0));
            else
                continue;
            c = QColor::fromHslF(h, std::clamp(s, 0.0f, 1.0f), std::clamp(l, 0.0f, 1.0f), a);
        }
    }
    return c;
}

} // namespace

struct Theme::Data {
    pugi::xml_document document;
    std::map<std::string, QColor> scheme;                   // dk1, lt1, accent1...
    QColor background = Qt::white;
    std::vector<std::vector<QColor>> variationColors;       // per scheme, varColor1..7
    std::vector<std::vector<std::array<int, 4>>> variationStyles; // per scheme, varStyle: fill, line, effect, font
    QString majorFont, minorFont;
    pugi::xml_node format, connectorFormat;                 // fmtScheme, fmtConnectorScheme
    std::vector<int> fillPatterns;
    std::vector<pugi::xml_node> lineEx, connectorLineEx;    // vt:lineEx by style
    std::vector<pugi::xml_node> fontProps, connectorFontProps;

    QColor schemeColor(const std::string& name) const {
        static const std::map<std::string, std::string> aliases = {
            {"tx1", "dk1"}, {"bg1", "lt1"}, {"tx2", "dk2"}, {"bg2", "lt2"}};
        auto alias = aliases.find(name);
        auto it = scheme.find(alias == aliases.end() ? name : alias->second);
        return it == scheme.end() ? QColor(Qt::black) : it->second;
    }

    // The colour element inside `holder` (srgbClr, schemeClr, sysClr, prstClr).
    ColorSpec spec(pugi::xml_node holder) const {
        ColorSpec s;
        for (pugi::xml_node c : elementChildren(holder)) {
            std::string kind = localName(c);
            std::string val = c.attribute("val").value();
            if (kind == "srgbClr") {
                s.kind = ColorSpec::Kind::Rgb;
                s.rgb = QColor(QString::fromStdString("#" + val));
            } else if (kind == "schemeClr" && val == "phClr") {
                s.kind = ColorSpec::Kind::Placeholder;
            } else if (kind == "schemeClr") {
                s.kind = ColorSpec::Kind::Rgb;
                s.rgb = schemeColor(val);
            } else if (kind == "sysClr") {
                s.kind = ColorSpec::Kind::Rgb;
                s.rgb = QColor(QString::fromStdString("#" + std::string(c.attribute("lastClr").value())));
            } else if (kind == "prstClr") {
                s.kind = ColorSpec::Kind::Rgb;
                s.rgb = QColor(QString::fromStdString(val));
            } else {
                continue;
            }
            for (pugi::xml_node m : elementChildren(c))
                s.modifiers.emplace_back(localName(m), m.attribute("val").as_double() / 100000.0);
            if (!s.rgb.isValid())
                s.rgb = Qt::black;
            return s;
        }
        return s;
    }

    std::optional<QColor> resolve(pugi::xml_node holder, const QColor& placeholder) const {
        ColorSpec s = spec(holder);
        if (s.kind == ColorSpec::Kind::None)
            return std::nullopt;
        return applyModifiers(s.kind == ColorSpec::Kind::Placeholder ? placeholder : s.rgb, s.modifiers);
    }

    pugi::xml_node styleOf(const char* list, int index, bool connector) const {
        pugi::xml_node formats = connector && connectorFormat ? connectorFormat : format;
        std::vector<pugi::xml_node> styles = elementChildren(child(formats, list));
        if (index < 1 || static_cast<std::size_t>(index) > styles.size()) {
            if (!connector || formats == format)
                return {};
            styles = elementChildren(child(format, list));
            if (index < 1 || static_cast<std::size_t>(index) > styles.size())
                return {};
        }
        return styles[static_cast<std::size_t>(index - 1)];
    }
};

namespace {

void readColorScheme(Theme::Data& d, pugi::xml_node clrScheme) {
    for (pugi::xml_node c : elementChildren(clrScheme)) {
        std::string name = localName(c);
        if (name == "extLst")
            continue;
        if (std::optional<QColor> color = d.resolve(c, Qt::black))
            d.scheme[name] = *color;
    }
    if (pugi::xml_node bkgnd = extension(clrScheme, "bkgnd"))
        d.background = d.resolve(bkgnd, Qt::white).value_or(QColor(Qt::white));
    for (pugi::xml_node variation : elementChildren(extension(clrScheme, "variationClrSchemeLst"))) {
        std::vector<QColor> colors;
        for (int i = 1; i <= 7; ++i)
            colors.push_back(d.resolve(child(variation, ("varColor" + std::to_string(i)).c_str()), Qt::black)
                                 .value_or(QColor(Qt::black)));
        d.variationColors.push_back(std::move(colors));
    }
}

void readVisioExtensions(Theme::Data& d, pugi::xml_node themeElements) {
    d.connectorFormat = child(extension(themeElements, "fmtConnectorScheme"), "fillStyleLst")
                            ? extension(themeElements, "fmtConnectorScheme")
                            : pugi::xml_node();
    for (pugi::xml_node props : elementChildren(extension(themeElements, "fillStyles")))
        d.fillPatterns.push_back(props.attribute("pattern").as_int(1));
    pugi::xml_node lineStyles = extension(themeElements, "lineStyles");
    for (pugi::xml_node style : elementChildren(child(lineStyles, "fmtSchemeLineStyles")))
        d.lineEx.push_back(child(style, "lineEx"));
    for (pugi::xml_node style : elementChildren(child(lineStyles, "fmtConnectorSchemeLineStyles")))
        d.connectorLineEx.push_back(child(style, "lineEx"));
    pugi::xml_node fonts = extension(themeElements, "fontStylesGroup");
    d.fontProps = elementChildren(child(fonts, "fontStyles"));
    d.connectorFontProps = elementChildren(child(fonts, "connectorFontStyles"));
    for (pugi::xml_node scheme : elementChildren(extension(themeElements, "variationStyleSchemeLst"))) {
        std::vector<std::array<int, 4>> styles;
        for (pugi::xml_node s : elementChildren(scheme))
            styles.push_back({s.attribute("fillIdx").as_int(), s.attribute("lineIdx").as_int(),
                              s.attribute("effectIdx").as_int(), s.attribute("fontIdx").as_int()});
        d.variationStyles.push_back(std::move(styles));
    }
}

int capOf(const std::string& cap) { return cap == "flat" ? 1 : cap == "sq" ? 2 : 0; }

int patternOfDash(const std::string& dash) {
    if (dash.empty() || dash == "solid")
        return 1;
    if (dash == "dot" || dash == "sysDot")
        return 3;
    if (dash == "dashDot" || dash == "sysDashDot" || dash == "lgDashDot")
        return 4;
    if (dash == "sysDashDotDot" || dash == "lgDashDotDot")
        return 5;
    if (dash == "sysDash")
        return 9;
    return 2;
}

std::optional<ThemeGradient> gradientOf(const Theme::Data& d, pugi::xml_node gradFill, const QColor& placeholder) {
    ThemeGradient g;
    for (pugi::xml_node gs : elementChildren(child(gradFill, "gsLst")))
        g.stops.emplace_back(gs.attribute("pos").as_double() / 100000.0,
                             d.resolve(gs, placeholder).value_or(placeholder));
    if (g.stops.empty())
        return std::nullopt;
    std::sort(g.stops.begin(), g.stops.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    if (pugi::xml_node lin = child(gradFill, "lin")) {
        g.angleDegrees = lin.attribute("ang").as_double() / 60000.0;
    } else if (child(gradFill, "path")) {
        g.linear = false;
    }
    return g;
}

} // namespace

Theme::Theme(std::unique_ptr<Data> data) : data_(std::move(data)) {}
Theme::~Theme() = default;

std::shared_ptr<const Theme> Theme::parse(const std::string& xml) {
    if (xml.empty())
        return nullptr;
    auto d = std::make_unique<Data>();
    if (!d->document.load_buffer(xml.data(), xml.size()))
        return nullptr;
    pugi::xml_node theme = d->document.document_element();
    pugi::xml_node elements = child(theme, "themeElements");
    if (std::strcmp(localName(theme), "theme") != 0 || !elements)
        return nullptr;
    readColorScheme(*d, child(elements, "clrScheme"));
    pugi::xml_node fonts = child(elements, "fontScheme");
    d->majorFont = QString::fromUtf8(child(child(fonts, "majorFont"), "latin").attribute("typeface").value());
    d->minorFont = QString::fromUtf8(child(child(fonts, "minorFont"), "latin").attribute("typeface").value());
    d->format = child(elements, "fmtScheme");
    readVisioExtensions(*d, elements);
    return std::shared_ptr<const Theme>(new Theme(std::move(d)));
}

int Theme::styleIndex(int quickStyleMatrix, int variation, Matrix matrix) const {
    if (quickStyleMatrix >= 1 && quickStyleMatrix <= 6)
        return quickStyleMatrix;
    if (quickStyleMatrix < 100 || quickStyleMatrix > 103 || data_->variationStyles.empty())
        return 0;
    const auto& schemes = data_->variationStyles;
    const auto& styles = schemes[static_cast<std::size_t>(std::clamp(variation, 0, int(schemes.size()) - 1))];
    const std::size_t at = static_cast<std::size_t>(quickStyleMatrix - 100);
    return at < styles.size() ? styles[at][static_cast<std::size_t>(matrix)] : 0;
}

QColor Theme::color(int quickStyleColor, int variation) const {
    static const char* const names[] = {"dk1", "lt1", "accent1", "accent2", "accent3", "accent4", "accent5", "accent6"};
    if (quickStyleColor >= 0 && quickStyleColor < 8)
        return data_->schemeColor(names[quickStyleColor]);
    if (quickStyleColor == 8)
        return data_->background;
    // 100-106 name the colours of the variation; the hundreds above them
    // are read the same way.
    const int varColor = quickStyleColor % 100;
    const auto& schemes = data_->variationColors;
    if (quickStyleColor >= 100 && varColor < 7 && !schemes.empty())
        return schemes[static_cast<std::size_t>(std::clamp(variation, 0, int(schemes.size()) - 1))]
                      [static_cast<std::size_t>(varColor)];
    return data_->schemeColor("accent1");
}

std::optional<ThemeFill> Theme::fill(int index, const QColor& placeholder, bool connector) const {
    pugi::xml_node style = data_->styleOf("fillStyleLst", index, connector);
    if (!style)
        return std::nullopt;
    ThemeFill f;
    const std::string kind = localName(style);
    if (kind == "noFill") {
        f.none = true;
    } else if (kind == "gradFill") {
        f.gradient = gradientOf(*data_, style, placeholder);
        f.color = f.gradient ? f.gradient->stops.front().second : placeholder;
    } else if (kind == "pattFill") {
        f.color = data_->resolve(child(style, "fgClr"), placeholder).value_or(placeholder);
    } else {
        f.color = data_->resolve(style, placeholder).value_or(placeholder);
    }
    if (static_cast<std::size_t>(index - 1) < data_->fillPatterns.size())
        f.pattern = data_->fillPatterns[static_cast<std::size_t>(index - 1)];
    return f;
}

std::optional<ThemeLine> Theme::line(int index, const QColor& placeholder, bool connector) const {
    pugi::xml_node ln = data_->styleOf("lnStyleLst", index, connector);
    if (!ln)
        return std::nullopt;
    ThemeLine l;
    l.weight = ln.attribute("w").as_double(9525) / kEmuPerInch;
    l.cap = capOf(ln.attribute("cap").value());
    pugi::xml_node fill = elementChildren(ln).empty() ? pugi::xml_node() : elementChildren(ln).front();
    if (fill && std::strcmp(localName(fill), "noFill") == 0)
        l.none = true;
    else if (fill && std::strcmp(localName(fill), "gradFill") == 0)
        l.color = gradientOf(*data_, fill, placeholder).value_or(ThemeGradient{{{0, placeholder}}}).stops.front().second;
    else
        l.color = data_->resolve(fill, placeholder).value_or(placeholder);
    l.pattern = patternOfDash(child(ln, "prstDash").attribute("val").value());
    const auto& lineEx = connector && !data_->connectorLineEx.empty() ? data_->connectorLineEx : data_->lineEx;
    if (static_cast<std::size_t>(index - 1) < lineEx.size()) {
        pugi::xml_node ex = lineEx[static_cast<std::size_t>(index - 1)];
        l.rounding = ex.attribute("rndg").as_double() / kEmuPerInch;
        l.beginArrow = ex.attribute("start").as_int();
        l.beginArrowSize = ex.attribute("startSize").as_int(2);
        l.endArrow = ex.attribute("end").as_int();
        l.endArrowSize = ex.attribute("endSize").as_int(2);
        if (ex.attribute("pattern"))
            l.pattern = ex.attribute("pattern").as_int(1);
    }
    return l;
}

std::optional<ThemeShadow> Theme::shadow(int index, const QColor& placeholder, bool connector) const {
    pugi::xml_node style = data_->styleOf("effectStyleLst", index, connector);
    pugi::xml_node outer = child(child(style, "effectLst"), "outerShdw");
    if (!outer)
        return std::nullopt;
    ThemeShadow s;
    s.color = data_->resolve(outer, placeholder).value_or(QColor(0, 0, 0, 100));
    const double distance = outer.attribute("dist").as_double() / kEmuPerInch;
    const double direction = outer.attribute("dir").as_double() / 60000.0 * M_PI / 180.0;
    // DrawingML measures the direction clockwise on a page whose y runs down.
    s.offsetX = distance * std::cos(direction);
    s.offsetY = -distance * std::sin(direction);
    return s;
}

std::optional<QColor> Theme::fontColor(int index, const QColor& placeholder, bool connector) const {
    const auto& props = connector && !data_->connectorFontProps.empty() ? data_->connectorFontProps : data_->fontProps;
    if (index < 1 || static_cast<std::size_t>(index) > props.size())
        return std::nullopt;
    return data_->resolve(child(props[static_cast<std::size_t>(index - 1)], "color"), placeholder);
}

QString Theme::font(bool major) const { return major ? data_->majorFont : data_->minorFont; }

} // namespace render
