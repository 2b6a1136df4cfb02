#include "platform/richtext/TextDocument.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QLocale>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QVariantList>

#include <algorithm>
#include <cmath>

#include "platform/richtext/PaneLists.h"

namespace richtext {

namespace {

// A pane lays text out in pixels of 96 to the inch, as Qt's own document
// writers take them: a pixel is 15 twips.
constexpr double kTwipsPerPixel = 15.0;
constexpr int kMaxTwips = 31680;

// Where the document and its blocks keep what the pane does not show.
constexpr int kPageProperty = QTextFormat::UserProperty + 10;
constexpr int kListFirstLineIndent = QTextFormat::UserProperty + 11;

double pixels(int twips)
{
    return twips / kTwipsPerPixel;
}

int twips(double pixels)
{
    return static_cast<int>(std::lround(std::clamp(pixels * kTwipsPerPixel, -1.0 * kMaxTwips, 1.0 * kMaxTwips)));
}

Qt::Alignment qtAlignment(Alignment alignment)
{
    switch (alignment) {
    case Alignment::Center:
        return Qt::AlignHCenter;
    case Alignment::Right:
        return Qt::AlignRight;
    case Alignment::Justify:
        return Qt::AlignJustify;
    case Alignment::Left:
        break;
    }
    return Qt::AlignLeft;
}

Alignment alignmentOf(Qt::Alignment alignment)
{
    if (alignment & Qt::AlignHCenter) {
        return Alignment::Center;
    }
    if (alignment & Qt::AlignRight) {
        return Alignment::Right;
    }
    if (alignment & Qt::AlignJustify) {
        return Alignment::Justify;
    }
    return Alignment::Left;
}

QColor qtColour(const Rgb& colour)
{
    return QColor(colour.red, colour.green, colour.blue);
}

Rgb rgbOf(const QColor& colour)
{
    return Rgb{static_cast<std::uint8_t>(colour.red()), static_cast<std::uint8_t>(colour.green()),
               static_cast<std::uint8_t>(colour.blue())};
}

QTextCharFormat charFormatOf(const TextFormat& format)
{
    QTextCharFormat qt;
    qt.setFontWeight(format.bold ? QFont::Bold : QFont::Normal);
    qt.setFontItalic(format.italic);
    qt.setFontUnderline(format.underline);
    qt.setFontStrikeOut(format.strike);
    if (format.position == VerticalPosition::Superscript) {
        qt.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    } else if (format.position == VerticalPosition::Subscript) {
        qt.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    }
    if (format.halfPoints > 0) {
        qt.setFontPointSize(format.halfPoints / 2.0);
    }
    if (format.colour) {
        qt.setForeground(qtColour(*format.colour));
    }
    if (format.highlight) {
        qt.setBackground(qtColour(*format.highlight));
    }
    if (!format.fontFamily.isEmpty()) {
        qt.setFontFamilies(QStringList{format.fontFamily});
    }
    return qt;
}

QString familyOf(const QTextCharFormat& qt, const QFont& paneFont)
{
    const QStringList families = qt.fontFamilies().toStringList();
    if (!families.isEmpty() && !families.front().isEmpty()) {
        return families.front();
    }
    return paneFont.family();
}

int halfPointsOf(const QTextCharFormat& qt, const QFont& paneFont)
{
    const double points = qt.fontPointSize() > 0 ? qt.fontPointSize() : paneFont.pointSizeF();
    return points > 0 ? static_cast<int>(std::lround(points * 2)) : 0;
}

std::optional<Rgb> brushColour(const QTextCharFormat& qt, QTextFormat::Property property)
{
    if (!qt.hasProperty(property) || qt.brushProperty(property).style() == Qt::NoBrush) {
        return std::nullopt;
    }
    return rgbOf(qt.brushProperty(property).color());
}

VerticalPosition positionOf(const QTextCharFormat& qt)
{
    switch (qt.verticalAlignment()) {
    case QTextCharFormat::AlignSuperScript:
        return VerticalPosition::Superscript;
    case QTextCharFormat::AlignSubScript:
        return VerticalPosition::Subscript;
    default:
        return VerticalPosition::Baseline;
    }
}

TextFormat formatOf(const QTextCharFormat& qt, const QFont& paneFont)
{
    TextFormat format;
    format.bold = qt.fontWeight() > QFont::Medium;
    format.italic = qt.fontItalic();
    format.underline = qt.fontUnderline();
    format.strike = qt.fontStrikeOut();
    format.position = positionOf(qt);
    format.halfPoints = halfPointsOf(qt, paneFont);
    format.colour = brushColour(qt, QTextFormat::ForegroundBrush);
    format.highlight = brushColour(qt, QTextFormat::BackgroundBrush);
    format.fontFamily = familyOf(qt, paneFont);
    return format;
}

void setLineSpacing(QTextBlockFormat& block, const LineSpacing& spacing)
{
    switch (spacing.rule) {
    case LineRule::Multiple:
        block.setLineHeight(spacing.amount * 100.0 / 240.0, QTextBlockFormat::ProportionalHeight);
        break;
    case LineRule::AtLeast:
        block.setLineHeight(pixels(spacing.amount), QTextBlockFormat::MinimumHeight);
        break;
    case LineRule::Exactly:
        block.setLineHeight(pixels(spacing.amount), QTextBlockFormat::FixedHeight);
        break;
    case LineRule::Single:
        break;
    }
}

LineSpacing lineSpacingOf(const QTextBlockFormat& block)
{
    switch (block.lineHeightType()) {
    case QTextBlockFormat::ProportionalHeight:
        if (block.lineHeight() > 0) {
            return LineSpacing{LineRule::Multiple, static_cast<int>(std::lround(block.lineHeight() * 240.0 / 100.0))};
        }
        break;
    case QTextBlockFormat::MinimumHeight:
        return LineSpacing{LineRule::AtLeast, twips(block.lineHeight())};
    case QTextBlockFormat::FixedHeight:
        return LineSpacing{LineRule::Exactly, twips(block.lineHeight())};
    default:
        break;
    }
    return LineSpacing();
}

QTextOption::Tab qtTab(const TabStop& stop)
{
    switch (stop.kind) {
    case TabKind::Center:
        return QTextOption::Tab(pixels(stop.position), QTextOption::CenterTab);
    case TabKind::Right:
        return QTextOption::Tab(pixels(stop.position), QTextOption::RightTab);
    case TabKind::Decimal:
        // The decimal sign of the user's language, as Word aligns it.
        return QTextOption::Tab(pixels(stop.position), QTextOption::DelimiterTab, QLocale().decimalPoint().front());
    case TabKind::Left:
        break;
    }
    return QTextOption::Tab(pixels(stop.position), QTextOption::LeftTab);
}

TabStop tabStopOf(const QTextOption::Tab& tab)
{
    static const std::pair<QTextOption::TabType, TabKind> kinds[] = {
        {QTextOption::CenterTab, TabKind::Center},
        {QTextOption::RightTab, TabKind::Right},
        {QTextOption::DelimiterTab, TabKind::Decimal},
    };
    TabStop stop{std::max(twips(tab.position), 0), TabKind::Left};
    for (const auto& [type, kind] : kinds) {
        if (tab.type == type) {
            stop.kind = kind;
        }
    }
    return stop;
}

// A list item's text starts at its left indent, with its number in the
// room the list's indent makes; the first-line indent, which places the
// number in a word processor, is kept for writing.
QTextBlockFormat blockFormatOf(const Paragraph& paragraph, double indentWidth)
{
    const ParagraphFormat& format = paragraph.format;
    QTextBlockFormat block;
    block.setAlignment(qtAlignment(format.alignment));
    block.setTopMargin(pixels(format.spaceBefore));
    block.setBottomMargin(pixels(format.spaceAfter));
    block.setRightMargin(pixels(format.rightIndent));
    setLineSpacing(block, format.lineSpacing);
    if (paragraph.list >= 0) {
        block.setLeftMargin(pixels(format.leftIndent) - (paragraph.listLevel + 1) * indentWidth);
        block.setProperty(kListFirstLineIndent, format.firstLineIndent);
    } else {
        block.setLeftMargin(pixels(format.leftIndent));
        block.setTextIndent(pixels(format.firstLineIndent));
    }
    if (!format.tabs.empty()) {
        QList<QTextOption::Tab> tabs;
        for (const TabStop& stop : format.tabs) {
            tabs.append(qtTab(stop));
        }
        block.setTabPositions(tabs);
    }
    return block;
}

ParagraphFormat paragraphFormatOf(const QTextBlock& block, const QTextList* list, double indentWidth)
{
    const QTextBlockFormat qt = block.blockFormat();
    ParagraphFormat format;
    format.alignment = alignmentOf(qt.alignment());
    format.spaceBefore = std::max(twips(qt.topMargin()), 0);
    format.spaceAfter = std::max(twips(qt.bottomMargin()), 0);
    format.rightIndent = twips(qt.rightMargin());
    format.lineSpacing = lineSpacingOf(qt);
    const int indent = list ? list->format().indent() : qt.indent();
    format.leftIndent = twips(qt.leftMargin() + indent * indentWidth);
    format.firstLineIndent = list ? qt.intProperty(kListFirstLineIndent) : twips(qt.textIndent());
    for (const QTextOption::Tab& tab : qt.tabPositions()) {
        format.tabs.push_back(tabStopOf(tab));
    }
    std::sort(format.tabs.begin(), format.tabs.end(),
              [](const TabStop& a, const TabStop& b) { return a.position < b.position; });
    return format;
}

Paragraph paragraphOf(const QTextBlock& block, const QFont& paneFont)
{
    Paragraph paragraph;
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.isValid()) {
            paragraph.runs.push_back(TextRun{CleanText(fragment.text()), formatOf(fragment.charFormat(), paneFont)});
        }
    }
    return paragraph;
}

void storePage(QTextDocument& target, const std::optional<PageSetup>& page)
{
    QTextFrameFormat root = target.rootFrame()->frameFormat();
    if (page) {
        root.setProperty(kPageProperty, QVariantList{page->width, page->height, page->marginLeft, page->marginRight,
                                                     page->marginTop, page->marginBottom});
    } else {
        root.clearProperty(kPageProperty);
    }
    target.rootFrame()->setFrameFormat(root);
}

std::optional<PageSetup> pageOf(const QTextDocument& source)
{
    const QVariantList values = source.rootFrame()->frameFormat().property(kPageProperty).toList();
    if (values.size() != 6) {
        return std::nullopt;
    }
    return PageSetup{values[0].toInt(), values[1].toInt(), values[2].toInt(),
                     values[3].toInt(), values[4].toInt(), values[5].toInt()};
}

} // namespace

void ToTextDocument(const RichDocument& document, QTextDocument& target)
{
    target.clear();
    storePage(target, document.page);
    QTextCursor cursor(&target);
    cursor.beginEditBlock();
    PaneListBuilder lists(document);
    bool first = true;
    for (const Paragraph& paragraph : document.paragraphs) {
        const QTextBlockFormat block = blockFormatOf(paragraph, target.indentWidth());
        // A list item's number is drawn in the format of its paragraph's mark.
        const QTextCharFormat mark =
            paragraph.runs.empty() ? QTextCharFormat() : charFormatOf(paragraph.runs.front().format);
        if (first) {
            cursor.setBlockFormat(block);
            cursor.setBlockCharFormat(mark);
            first = false;
        } else {
            cursor.insertBlock(block, mark);
        }
        if (paragraph.list >= 0) {
            lists.AddItem(cursor, paragraph);
        }
        for (const TextRun& run : paragraph.runs) {
            cursor.insertText(run.text, charFormatOf(run.format));
        }
    }
    cursor.endEditBlock();
}

RichDocument FromTextDocument(const QTextDocument& source)
{
    RichDocument document;
    document.paragraphs.clear();
    document.page = pageOf(source);
    const QFont paneFont = source.defaultFont();
    PaneListReader lists;
    for (QTextBlock block = source.begin(); block.isValid(); block = block.next()) {
        Paragraph paragraph = paragraphOf(block, paneFont);
        const QTextList* list = block.textList();
        paragraph.format = paragraphFormatOf(block, list, source.indentWidth());
        if (list) {
            const PaneListReader::Item item = lists.ItemOf(*list, document);
            paragraph.list = item.list;
            paragraph.listLevel = item.level;
            if (!block.blockFormat().hasProperty(kListFirstLineIndent)) {
                paragraph.format.firstLineIndent = item.definition.firstLineIndent;
            }
        }
        document.paragraphs.push_back(std::move(paragraph));
    }
    Normalize(document);
    return document;
}

} // namespace richtext
