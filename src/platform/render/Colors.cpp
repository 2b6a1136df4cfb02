#include "platform/render/Colors.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "platform/visio/ShapeSheet.h"

namespace render {

namespace {

// Visio's 24 standard colours, by index.
constexpr unsigned kStandardColors[24] = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF,
    0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0xE6E6E6,
    0xCDCDCD, 0xB3B3B3, 0x9A9A9A, 0x808080, 0x666666, 0x4D4D4D, 0x333333, 0x1A1A1A,
};

std::string upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

// The numbers between the parentheses of "NAME(a, b, c)".
std::optional<std::vector<double>> arguments(const std::string& text, const std::string& name) {
    std::string t = upper(text);
    t.erase(std::remove_if(t.begin(), t.end(), [](unsigned char c) { return std::isspace(c); }), t.end());
    if (t.rfind(name + "(", 0) != 0 || t.back() != ')')
        return std::nullopt;
    std::vector<double> values;
    const char* p = t.c_str() + name.size() + 1;
    while (*p && *p != ')') {
        char* end = nullptr;
        values.push_back(std::strtod(p, &end));
        if (end == p)
            return std::nullopt;
        p = *end == ',' ? end + 1 : end;
    }
    return values;
}

int clampByte(double v) { return std::clamp(static_cast<int>(std::lround(v)), 0, 255); }

} // namespace

ColorTable::ColorTable(const std::vector<std::pair<int, std::string>>& entries) {
    for (const auto& [index, rgb] : entries)
        if (std::optional<QColor> c = colorOfText(rgb))
            entries_[index] = *c;
}

QColor ColorTable::byIndex(int index) const {
    if (index >= 0 && index < 24)
        return QColor::fromRgb(kStandardColors[index]);
    auto it = entries_.find(index);
    return it == entries_.end() ? QColor(Qt::black) : it->second;
}

std::optional<QColor> colorOfText(const std::string& text) {
    if (text.size() == 7 && text[0] == '#') {
        QColor c(QString::fromLatin1(text.c_str()));
        if (c.isValid())
            return c;
        return std::nullopt;
    }
    if (auto rgb = arguments(text, "RGB"); rgb && rgb->size() == 3)
        return QColor(clampByte((*rgb)[0]), clampByte((*rgb)[1]), clampByte((*rgb)[2]));
    if (auto hsl = arguments(text, "HSL"); hsl && hsl->size() == 3)
        return QColor::fromHslF(static_cast<float>(std::fmod(std::clamp((*hsl)[0], 0.0, 240.0) / 240.0, 1.0)),
                                static_cast<float>(std::clamp((*hsl)[1] / 240.0, 0.0, 1.0)),
                                static_cast<float>(std::clamp((*hsl)[2] / 240.0, 0.0, 1.0)));
    return std::nullopt;
}

std::optional<QColor> colorOf(const visio::CellResult& cell, const ColorTable& table) {
    if (!cell.exists)
        return std::nullopt;
    if (cell.isText)
        return colorOfText(cell.text);
    return table.byIndex(static_cast<int>(std::lround(cell.number)));
}

QColor withTransparency(QColor color, double transparency) {
    color.setAlphaF(static_cast<float>(color.alphaF() * std::clamp(1.0 - transparency, 0.0, 1.0)));
    return color;
}

} // namespace render
