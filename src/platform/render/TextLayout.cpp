#include "platform/render/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include <QImage>
#include <QTextCharFormat>
#include <QTextLayout>
#include <QTextOption>

#include "platform/render/CellKeys.h"

namespace render {

namespace {

constexpr double kPointsPerInch = 72;
// Visio puts a line's baseline three quarters down its height.
constexpr double kBaselineShare = 0.75;

// Layouts measure in points: a device of 72 dots per inch.
QPaintDevice* pointDevice() {
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        const int dotsPerMeter = static_cast<int>(std::lround(kPointsPerInch / 0.0254));
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return &device;
}

struct CharFormat {
    QString family;
    double size = 12;           // points
    int style = 0;              // 1 bold, 2 italic, 4 underline, 8 small caps
    bool strike = false;
    int textCase = 0;           // 1 all capitals, 2 initial capitals
    int position = 0;           // 1 superscript, 2 subscript
    double scale = 1;
    double letterSpacing = 0;   // points
    QColor color = Qt::black;
};

struct ParaFormat {
    double indentFirst = 0, indentLeft = 0, indentRight = 0;   // points
    double spacing = -1.2;      // SpLine: negative a share of the font size, positive points
    double before = 0, after = 0;
    int align = 1;
    int bullet = 0;
    QString bulletText;
};

class FormatReader {
public:
    explicit FormatReader(const ShapeCells& cells) : cells_(cells) {}

    const CharFormat& character(int row) {
        auto it = chars_.find(row);
        if (it == chars_.end())
            it = chars_.emplace(row, readCharacter(row)).first;
        return it->second;
    }
    const ParaFormat& paragraph(int row) {
        auto it = paras_.find(row);
        if (it == paras_.end())
            it = paras_.emplace(row, readParagraph(row)).first;
        return it->second;
    }

private:
    enum CharCell { Font, Size, Style, Strikethru, Case, Pos, FontScale, Letterspace, Color, ColorTrans };
    enum ParaCell { IndFirst, IndLeft, IndRight, SpLine, SpBefore, SpAfter, HorzAlign, Bullet, BulletStr };

    visio::CellResult get(int row, CharCell cell) const {
        static RowCellKeys keys("Character", {"Font", "Size", "Style", "Strikethru", "Case", "Pos", "FontScale",
                                              "Letterspace", "Color", "ColorTrans"});
        return cells_.get(keys.row(std::to_string(row))[cell]);
    }
    visio::CellResult get(int row, ParaCell cell) const {
        static RowCellKeys keys("Paragraph", {"IndFirst", "IndLeft", "IndRight", "SpLine", "SpBefore", "SpAfter",
                                              "HorzAlign", "Bullet", "BulletStr"});
        return cells_.get(keys.row(std::to_string(row))[cell]);
    }

    QString familyOf(const visio::CellResult& font) const {
        if (font.exists && font.isText && !ShapeCells::isThemed(font) && !font.text.empty())
            return QString::fromStdString(font.text);
        if (font.exists && !font.isText && font.number > 0) {
            std::string name = visio::FaceName(cells_.context().document, static_cast<int>(font.number));
            if (!name.empty())
                return QString::fromStdString(name);
        }
        if (cells_.theme() && !cells_.theme()->font(false).isEmpty())
            return cells_.theme()->font(false);
        return QStringLiteral("Calibri");
    }

    QColor themedTextColor() const {
        if (!cells_.theme())
            return Qt::black;
        const QColor placeholder = cells_.themeColor(cell::QuickStyleFontColor, 0);
        const int style = cells_.themeStyle(cell::QuickStyleFontMatrix, Theme::Matrix::Font);
        return cells_.theme()->fontColor(style, placeholder, cells_.isConnector()).value_or(placeholder);
    }

    CharFormat readCharacter(int row) {
        // A row the shape lacks formats as its first row does.
        if (row != 0 && !get(row, Size).exists)
            return character(0);
        CharFormat f;
        f.family = familyOf(get(row, Font));
        f.size = get(row, Size).numberOr(12.0 / kPointsPerInch) * kPointsPerInch;
        // A row whose size is nothing takes the first row's.
        if (f.size <= 0)
            f.size = row != 0 ? character(0).size : 12;
        f.style = static_cast<int>(get(row, Style).numberOr(0));
        f.strike = get(row, Strikethru).numberOr(0) != 0;
        f.textCase = static_cast<int>(get(row, Case).numberOr(0));
        f.position = static_cast<int>(get(row, Pos).numberOr(0));
        f.scale = get(row, FontScale).numberOr(1);
        if (f.scale <= 0)
            f.scale = 1;
        f.letterSpacing = get(row, Letterspace).numberOr(0) * kPointsPerInch;
        visio::CellResult color = get(row, Color);
        f.color = ShapeCells::isThemed(color) ? themedTextColor()
                                              : colorOf(color, cells_.context().colors).value_or(QColor(Qt::black));
        f.color = withTransparency(f.color, get(row, ColorTrans).numberOr(0));
        return f;
    }

    ParaFormat readParagraph(int row) {
        if (row != 0 && !get(row, HorzAlign).exists)
            return paragraph(0);
        ParaFormat p;
        p.indentFirst = get(row, IndFirst).numberOr(0) * kPointsPerInch;
        p.indentLeft = get(row, IndLeft).numberOr(0) * kPointsPerInch;
        p.indentRight = get(row, IndRight).numberOr(0) * kPointsPerInch;
        p.spacing = get(row, SpLine).numberOr(-1.2);
        p.before = get(row, SpBefore).numberOr(0) * kPointsPerInch;
        p.after = get(row, SpAfter).numberOr(0) * kPointsPerInch;
        p.align = static_cast<int>(get(row, HorzAlign).numberOr(1));
        p.bullet = static_cast<int>(get(row, Bullet).numberOr(0));
        visio::CellResult text = get(row, BulletStr);
        p.bulletText = text.isText ? QString::fromStdString(text.text) : QString();
        return p;
    }

    const ShapeCells& cells_;
    std::map<int, CharFormat> chars_;
    std::map<int, ParaFormat> paras_;
};

QFont fontOf(const CharFormat& f) {
    QFont font(f.family);
    font.setPointSizeF(std::max(f.size, 0.01));
    font.setBold(f.style & 1);
    font.setItalic(f.style & 2);
    font.setUnderline(f.style & 4);
    font.setStrikeOut(f.strike);
    if (f.style & 8)
        font.setCapitalization(QFont::SmallCaps);
    if (f.textCase == 1)
        font.setCapitalization(QFont::AllUppercase);
    else if (f.textCase == 2)
        font.setCapitalization(QFont::Capitalize);
    if (f.scale > 0 && std::abs(f.scale - 1) > 1e-3)
        font.setStretch(std::clamp(static_cast<int>(std::lround(f.scale * 100)), 1, 4000));
    if (f.letterSpacing != 0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, f.letterSpacing);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QTextCharFormat makeCharFormat(const CharFormat& f) {
    QTextCharFormat format;
    format.setFont(fontOf(f));
    format.setForeground(f.color);
    if (f.position == 1)
        format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (f.position == 2)
        format.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    return format;
}

// Shapes of a page share a few formats; making a font is not free.
const QTextCharFormat& charFormatOf(const CharFormat& f) {
    static std::map<std::tuple<QString, double, int, bool, int, int, double, double, QRgb>, QTextCharFormat> made;
    const auto key = std::make_tuple(f.family, f.size, f.style, f.strike, f.textCase, f.position, f.scale,
                                     f.letterSpacing, f.color.rgba());
    auto it = made.find(key);
    if (it == made.end())
        it = made.emplace(key, makeCharFormat(f)).first;
    return it->second;
}

Qt::Alignment alignmentOf(int horzAlign) {
    switch (horzAlign) {
    case 0: return Qt::AlignLeft;
    case 2: return Qt::AlignRight;
    case 3: case 4: return Qt::AlignJustify;
    default: return Qt::AlignHCenter;
    }
}

// One paragraph before layout: its text, the formats of its runs, and the
// font size at each character.
struct ParagraphText {
    QString text;
    QList<QTextLayout::FormatRange> formats;
    std::vector<double> sizes;
    int paragraphRow = 0;
    int firstCharacterRow = 0;
};

// Visio breaks a line after any hyphen, also before a number, where the
// Unicode line breaking rules keep "size-24" together: a zero width space
// after such a hyphen lets the line break there.
QString withHyphenBreaks(QString text) {
    for (qsizetype i = text.size() - 2; i >= 0; --i)
        if (text[i] == QChar('-') && text[i + 1].isDigit())
            text.insert(i + 1, QChar(0x200B));
    return text;
}

// A paragraph takes the Paragraph row in force at its first character.
std::vector<ParagraphText> paragraphsOf(const std::vector<visio::TextRun>& runs, FormatReader& formats) {
    std::vector<ParagraphText> paragraphs(1);
    bool fresh = true;
    for (const visio::TextRun& run : runs) {
        const QString text = QString::fromStdString(run.text);
        const CharFormat& cf = formats.character(run.characterRow);
        qsizetype from = 0;
        while (from <= text.size()) {
            const qsizetype lineEnd = text.indexOf(QChar('\n'), from);
            const QString piece = withHyphenBreaks(text.mid(from, lineEnd < 0 ? -1 : lineEnd - from));
            ParagraphText& p = paragraphs.back();
            if (fresh && (!piece.isEmpty() || lineEnd >= 0)) {
                p.paragraphRow = run.paragraphRow;
                p.firstCharacterRow = run.characterRow;
                fresh = false;
            }
            if (!piece.isEmpty()) {
                p.formats.append({static_cast<int>(p.text.size()), static_cast<int>(piece.size()), charFormatOf(cf)});
                p.text += piece;
                p.sizes.insert(p.sizes.end(), static_cast<std::size_t>(piece.size()), cf.size);
            }
            if (lineEnd < 0)
                break;
            paragraphs.emplace_back();
            paragraphs.back().paragraphRow = run.paragraphRow;
            paragraphs.back().firstCharacterRow = run.characterRow;
            fresh = true;
            from = lineEnd + 1;
        }
    }
    return paragraphs;
}

double lineHeightOf(double spacing, double size) {
    if (spacing < 0)
        return -spacing * size;
    if (spacing > 0)
        return spacing * kPointsPerInch;
    return 1.2 * size;
}

// The text block on paper, in points: text is set on paper whatever the
// drawing's scale.
struct Block {
    double width = 0, height = 0;
    double left = 0, right = 0, top = 0, bottom = 0;   // margins
};

// Lays out one paragraph from `y` (its top, points) and returns where it ends.
double layOut(QTextLayout& layout, const ParagraphText& p, const ParaFormat& pf, const Block& block, double y,
              double defaultSize) {
    const double innerWidth = block.width - block.left - block.right;
    y += pf.before;
    layout.beginLayout();
    bool first = true;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        const double indent = pf.indentLeft + (first ? pf.indentFirst : 0);
        line.setLineWidth(std::max(innerWidth - indent - pf.indentRight, 0.01));
        double size = 0;
        for (int i = line.textStart(); i < line.textStart() + line.textLength(); ++i)
            size = std::max(size, p.sizes[static_cast<std::size_t>(i)]);
        if (size <= 0)
            size = defaultSize;
        const double height = lineHeightOf(pf.spacing, size);
        const double baseline = y + height * kBaselineShare;
        line.setPosition(QPointF(block.left + indent, baseline - line.ascent()));
        y += height;
        first = false;
    }
    layout.endLayout();
    return y + pf.after;
}

Block blockOf(const ShapeCells& cells, QSizeF size) {
    Block b;
    const double toPoints = kPointsPerInch * cells.context().paperScale;
    b.width = cells.number(cell::TxtWidth, size.width()) * toPoints;
    b.height = cells.number(cell::TxtHeight, size.height()) * toPoints;
    b.left = cells.number(cell::LeftMargin, 0) * kPointsPerInch;
    b.right = cells.number(cell::RightMargin, 0) * kPointsPerInch;
    b.top = cells.number(cell::TopMargin, 0) * kPointsPerInch;
    b.bottom = cells.number(cell::BottomMargin, 0) * kPointsPerInch;
    return b;
}

// Text coordinates (points, y down from the block's upper left) to the
// shape's: the text block's own transform, with the shape's flips undone
// about the block's centre so that the text reads as ever.
QTransform textToShape(const ShapeCells& cells, QSizeF size, const Block& block, bool flipX, bool flipY) {
    const double toInches = 1 / (kPointsPerInch * cells.context().paperScale);
    const double w = block.width * toInches, h = block.height * toInches;
    QTransform t;
    t.translate(cells.number(cell::TxtPinX, size.width() / 2), cells.number(cell::TxtPinY, size.height() / 2));
    t.rotateRadians(cells.number(cell::TxtAngle, 0));
    t.translate(-cells.number(cell::TxtLocPinX, w / 2), -cells.number(cell::TxtLocPinY, h / 2));
    if (flipX) {
        t.translate(w, 0);
        t.scale(-1, 1);
    }
    if (flipY) {
        t.translate(0, h);
        t.scale(1, -1);
    }
    t.translate(0, h);
    t.scale(toInches, -toInches);
    return t;
}

std::optional<QColor> backgroundOf(const ShapeCells& cells) {
    visio::CellResult bkgnd = cells.get(cell::TextBkgnd);
    std::optional<QColor> color;
    if (bkgnd.exists && bkgnd.isText && !ShapeCells::isThemed(bkgnd))
        color = colorOfText(bkgnd.text);
    else if (bkgnd.exists && !bkgnd.isText && bkgnd.number >= 1)
        // The cell holds a colour index plus one; 0 is no background.
        color = cells.context().colors.byIndex(static_cast<int>(std::lround(bkgnd.number)) - 1);
    if (color)
        color = withTransparency(*color, cells.number(cell::TextBkgndTrans, 0));
    return color;
}

} // namespace

std::shared_ptr<const TextDrawing> layoutText(const ShapeCells& cells, QSizeF size, bool flipX, bool flipY) {
    if (cells.number(cell::HideText, 0) != 0)
        return nullptr;
    const std::vector<visio::TextRun> runs = cells.sheet().TextRuns();
    if (runs.empty())
        return nullptr;
    FormatReader formats(cells);
    const Block block = blockOf(cells, size);
    auto text = std::make_shared<TextDrawing>();
    double y = 0;
    for (ParagraphText& p : paragraphsOf(runs, formats)) {
        const ParaFormat& pf = formats.paragraph(p.paragraphRow);
        const CharFormat& first = formats.character(p.firstCharacterRow);
        if (pf.bullet != 0) {
            const QString bullet = (pf.bulletText.isEmpty() ? QStringLiteral("\u2022") : pf.bulletText) + QChar(' ');
            for (QTextLayout::FormatRange& r : p.formats)
                r.start += static_cast<int>(bullet.size());
            p.formats.prepend({0, static_cast<int>(bullet.size()), charFormatOf(first)});
            p.text.prepend(bullet);
            p.sizes.insert(p.sizes.begin(), static_cast<std::size_t>(bullet.size()), first.size);
        }
        auto layout = std::make_shared<QTextLayout>(p.text, charFormatOf(first).font(), pointDevice());
        QTextOption option(alignmentOf(pf.align));
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        option.setUseDesignMetrics(true);
        layout->setTextOption(option);
        layout->setFormats(p.formats);
        y = layOut(*layout, p, pf, block, y, first.size);
        text->paragraphs.push_back(std::move(layout));
    }
    // The lines stand at the block's top, middle or bottom within its margins.
    const double innerHeight = block.height - block.top - block.bottom;
    const int valign = static_cast<int>(cells.number(cell::VerticalAlign, 1));
    const double shift = block.top + (valign == 0 ? 0 : valign == 2 ? innerHeight - y : (innerHeight - y) / 2);
    QRectF ink;
    for (const auto& layout : text->paragraphs) {
        for (int i = 0; i < layout->lineCount(); ++i) {
            QTextLine line = layout->lineAt(i);
            line.setPosition(line.position() + QPointF(0, shift));
            ink |= line.naturalTextRect();
        }
    }
    text->blockRect = QRectF(0, 0, block.width, block.height);
    text->inkRect = ink;
    text->toShape = textToShape(cells, size, block, flipX, flipY);
    if (std::optional<QColor> background = backgroundOf(cells))
        text->background = *background;
    return text;
}

} // namespace render
