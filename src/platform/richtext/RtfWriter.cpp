#include "platform/richtext/RtfWriter.h"

#include <algorithm>
#include <vector>

#include "platform/richtext/ListNumbers.h"
#include "platform/richtext/RtfListWriter.h"
#include "platform/richtext/RtfText.h"

namespace richtext {

namespace {

// What the runs use, numbered in order of first use. Font 0 is the default
// font of the document, which readers give to runs without a font of their
// own: it is the first family when every run has one, else a font without a
// name, so that such runs keep the reader's own font. Colours serve both the
// text and its highlight.
struct Tables {
    std::vector<QString> fonts;
    std::vector<Rgb> colours;

    explicit Tables(const RichDocument& document)
    {
        bool unnamed = false;
        for (const Paragraph& paragraph : document.paragraphs) {
            for (const TextRun& run : paragraph.runs) {
                unnamed = unnamed || run.format.fontFamily.isEmpty();
                addOnce(fonts, run.format.fontFamily, !run.format.fontFamily.isEmpty());
                addOnce(colours, run.format.colour.value_or(Rgb()), run.format.colour.has_value());
                addOnce(colours, run.format.highlight.value_or(Rgb()), run.format.highlight.has_value());
            }
        }
        if (unnamed) {
            fonts.insert(fonts.begin(), QString());
        } else if (fonts.empty()) {
            fonts.push_back(QStringLiteral("Arial"));
        }
    }

    template <typename T>
    static void addOnce(std::vector<T>& list, const T& value, bool used)
    {
        if (used && std::find(list.begin(), list.end(), value) == list.end()) {
            list.push_back(value);
        }
    }

    int fontOf(const QString& family) const { return indexOf(fonts, family); }
    // Entry 0 of the colour table is the reader's own text colour.
    int colourOf(const Rgb& colour) const { return indexOf(colours, colour) + 1; }

    template <typename T>
    static int indexOf(const std::vector<T>& list, const T& value)
    {
        return static_cast<int>(std::find(list.begin(), list.end(), value) - list.begin());
    }
};

// Word highlights in these colours only; others are written as the shading
// of the text, which Word and Writer both show in any colour.
bool isWordHighlight(const Rgb& colour)
{
    static const Rgb highlights[] = {
        {0, 0, 0},     {0, 0, 255},   {0, 255, 255}, {0, 255, 0},   {255, 0, 255}, {255, 0, 0},
        {255, 255, 0}, {255, 255, 255}, {0, 0, 128}, {0, 128, 128}, {0, 128, 0},   {128, 0, 128},
        {128, 0, 0},   {128, 128, 0}, {128, 128, 128}, {192, 192, 192},
    };
    return std::find(std::begin(highlights), std::end(highlights), colour) != std::end(highlights);
}

void appendHeader(QByteArray& out, const Tables& tables)
{
    out += "{\\rtf1\\ansi\\ansicpg1251\\deff0\\uc1\r\n{\\fonttbl";
    for (std::size_t i = 0; i < tables.fonts.size(); ++i) {
        AppendRtfNumber(out, "{\\f", static_cast<int>(i));
        out += "\\fnil\\fcharset204 ";
        AppendRtfText(out, tables.fonts[i]);
        out += ";}";
    }
    out += "}\r\n{\\colortbl ;";
    for (const Rgb& colour : tables.colours) {
        AppendRtfNumber(out, "\\red", colour.red);
        AppendRtfNumber(out, "\\green", colour.green);
        AppendRtfNumber(out, "\\blue", colour.blue);
        out += ';';
    }
    out += "}\r\n";
}

// Landscape is told apart by its shape; Word wants the word as well.
void appendPage(QByteArray& out, const std::optional<PageSetup>& page)
{
    if (!page) {
        return;
    }
    AppendRtfNumber(out, "\\paperw", page->width);
    AppendRtfNumber(out, "\\paperh", page->height);
    AppendRtfNumber(out, "\\margl", page->marginLeft);
    AppendRtfNumber(out, "\\margr", page->marginRight);
    AppendRtfNumber(out, "\\margt", page->marginTop);
    AppendRtfNumber(out, "\\margb", page->marginBottom);
    if (page->width > page->height) {
        out += "\\landscape";
    }
    out += "\r\n";
}

QByteArray characterWords(const TextFormat& format, const Tables& tables)
{
    QByteArray words;
    if (!format.fontFamily.isEmpty()) {
        AppendRtfNumber(words, "\\f", tables.fontOf(format.fontFamily));
    }
    if (format.halfPoints > 0) {
        AppendRtfNumber(words, "\\fs", format.halfPoints);
    }
    if (format.bold) {
        words += "\\b";
    }
    if (format.italic) {
        words += "\\i";
    }
    if (format.underline) {
        words += "\\ul";
    }
    if (format.strike) {
        words += "\\strike";
    }
    if (format.position == VerticalPosition::Superscript) {
        words += "\\super";
    } else if (format.position == VerticalPosition::Subscript) {
        words += "\\sub";
    }
    if (format.colour) {
        AppendRtfNumber(words, "\\cf", tables.colourOf(*format.colour));
    }
    if (format.highlight) {
        const char* word = isWordHighlight(*format.highlight) ? "\\highlight" : "\\chcbpat";
        AppendRtfNumber(words, word, tables.colourOf(*format.highlight));
    }
    return words;
}

void appendRun(QByteArray& out, const TextRun& run, const Tables& tables)
{
    const QByteArray words = characterWords(run.format, tables);
    out += '{';
    if (!words.isEmpty()) {
        out += words;
        out += ' ';
    }
    AppendRtfText(out, run.text);
    out += '}';
}

const char* alignmentWord(Alignment alignment)
{
    switch (alignment) {
    case Alignment::Center:
        return "\\qc";
    case Alignment::Right:
        return "\\qr";
    case Alignment::Justify:
        return "\\qj";
    case Alignment::Left:
        break;
    }
    return "";
}

void appendLineSpacing(QByteArray& out, const LineSpacing& spacing)
{
    switch (spacing.rule) {
    case LineRule::AtLeast:
        AppendRtfNumber(out, "\\sl", spacing.amount);
        out += "\\slmult0";
        break;
    case LineRule::Exactly:
        AppendRtfNumber(out, "\\sl", -spacing.amount);
        out += "\\slmult0";
        break;
    case LineRule::Multiple:
        AppendRtfNumber(out, "\\sl", spacing.amount);
        out += "\\slmult1";
        break;
    case LineRule::Single:
        break;
    }
}

void appendTabStops(QByteArray& out, const std::vector<TabStop>& tabs)
{
    for (const TabStop& tab : tabs) {
        if (tab.kind == TabKind::Right) {
            out += "\\tqr";
        } else if (tab.kind == TabKind::Center) {
            out += "\\tqc";
        } else if (tab.kind == TabKind::Decimal) {
            out += "\\tqdec";
        }
        AppendRtfNumber(out, "\\tx", tab.position);
    }
}

// A list item always names its indents: without them a reader takes its
// level's.
void appendParagraphWords(QByteArray& out, const Paragraph& paragraph)
{
    const ParagraphFormat& format = paragraph.format;
    const bool listItem = paragraph.list >= 0;
    out += "\\pard";
    out += alignmentWord(format.alignment);
    if (format.firstLineIndent != 0 || listItem) {
        AppendRtfNumber(out, "\\fi", format.firstLineIndent);
    }
    if (format.leftIndent != 0 || listItem) {
        AppendRtfNumber(out, "\\li", format.leftIndent);
    }
    if (format.rightIndent != 0) {
        AppendRtfNumber(out, "\\ri", format.rightIndent);
    }
    if (format.spaceBefore != 0) {
        AppendRtfNumber(out, "\\sb", format.spaceBefore);
    }
    if (format.spaceAfter != 0) {
        AppendRtfNumber(out, "\\sa", format.spaceAfter);
    }
    appendLineSpacing(out, format.lineSpacing);
    appendTabStops(out, format.tabs);
    AppendListWords(out, paragraph);
}

} // namespace

QByteArray WriteRtf(const RichDocument& document)
{
    const Tables tables(document);
    QByteArray out;
    appendHeader(out, tables);
    AppendListTables(out, document);
    appendPage(out, document.page);
    ListCounter counter;
    for (const Paragraph& paragraph : document.paragraphs) {
        appendParagraphWords(out, paragraph);
        if (paragraph.list >= 0) {
            const TextFormat markFormat = paragraph.runs.empty() ? TextFormat() : paragraph.runs.front().format;
            AppendListText(out, counter.Next(document, paragraph), characterWords(markFormat, tables));
        }
        for (const TextRun& run : paragraph.runs) {
            appendRun(out, run, tables);
        }
        out += "\\par\r\n";
    }
    out += "}\r\n";
    return out;
}

} // namespace richtext
