#pragma once

// Colours as cells hold them: "#RRGGBB", an index into Visio's 24 standard
// colours and the document's own colour table beyond them, or the text of
// RGB(r, g, b) and HSL(h, s, l). Transparency cells run from 0 (opaque) to 1.

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QColor>

namespace visio {
struct CellResult;
}

namespace render {

class ColorTable {
public:
    ColorTable() = default;
    // The document's entries beyond the standard colours ("#RRGGBB" by index).
    explicit ColorTable(const std::vector<std::pair<int, std::string>>& entries);
    // A standard colour (0 black, 1 white, 2 red ... 23), else the document's;
    // black for an index that names nothing.
    QColor byIndex(int index) const;

private:
    std::map<int, QColor> entries_;
};

// The colour a cell holds; nothing for a text that is no colour ("Themed")
// or a cell that is nowhere.
std::optional<QColor> colorOf(const visio::CellResult& cell, const ColorTable& table);
// The colour a text names: "#RRGGBB", "RGB(r,g,b)", "HSL(h,s,l)" (Visio's
// 0-240 scale); nothing otherwise.
std::optional<QColor> colorOfText(const std::string& text);
// `color` with `transparency` (0 opaque .. 1 clear) taken off its alpha.
QColor withTransparency(QColor color, double transparency);

} // namespace render
