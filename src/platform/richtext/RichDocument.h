#pragma once

// Rich text as the RTF reader gives it and the writer takes it: paragraphs of
// runs, each run one piece of text in one character format, the lists the
// paragraphs belong to and the page the text was laid out on. Independent of
// any widget, so that the codec can be checked and fuzzed on its own.
// Lengths are in twips (1/20 point, 1/1440 inch), as RTF has them.

#include <cstdint>
#include <optional>
#include <vector>

#include <QString>

namespace richtext {

// RTF's size when a document names none: 12 points.
inline constexpr int kRtfDefaultHalfPoints = 24;

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    bool operator==(const Rgb&) const = default;
};

enum class VerticalPosition { Baseline, Superscript, Subscript };

struct TextFormat {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    VerticalPosition position = VerticalPosition::Baseline;
    int halfPoints = 0;          // font size in half points; 0: the pane's own size
    std::optional<Rgb> colour;   // none: the pane's own text colour
    std::optional<Rgb> highlight; // the text's background; none: no highlight
    QString fontFamily;          // empty: the pane's own font
    bool operator==(const TextFormat&) const = default;
};

struct TextRun {
    QString text; // U+2028 is a line break inside the paragraph, '\t' a tab
    TextFormat format;
    bool operator==(const TextRun&) const = default;
};

enum class Alignment { Left, Center, Right, Justify };

enum class TabKind { Left, Center, Right, Decimal };

struct TabStop {
    int position = 0; // from the left edge of the text area
    TabKind kind = TabKind::Left;
    bool operator==(const TabStop&) const = default;
};

enum class LineRule { Single, AtLeast, Exactly, Multiple };

struct LineSpacing {
    LineRule rule = LineRule::Single;
    int amount = 0; // twips for AtLeast and Exactly, 240ths of a line for Multiple
    bool operator==(const LineSpacing&) const = default;
};

struct ParagraphFormat {
    Alignment alignment = Alignment::Left;
    int spaceBefore = 0;
    int spaceAfter = 0;
    LineSpacing lineSpacing;
    int leftIndent = 0;
    int rightIndent = 0;
    int firstLineIndent = 0; // from the left indent; negative: a hanging first line
    std::vector<TabStop> tabs; // in ascending order of position
    bool operator==(const ParagraphFormat&) const = default;
};

enum class ListNumbering { Bullet, Decimal, LowerLetter, UpperLetter, LowerRoman, UpperRoman };

// Levels are numbered 0 to 8.
inline constexpr int kListLevels = 9;

// One level of a list: how its items are marked. `text` is the bullet, or
// the number's pattern: characters U+0000 to U+0008 stand for the current
// numbers of levels 0 to 8 ("\u0000." is "1.", "\u0000.\u0001" is "1.2").
struct ListLevel {
    ListNumbering numbering = ListNumbering::Bullet;
    QString text = QStringLiteral("\u2022");
    int start = 1;
    int leftIndent = 0;
    int firstLineIndent = 0;
    bool operator==(const ListLevel&) const = default;
};

struct ListDefinition {
    std::vector<ListLevel> levels; // kListLevels of them
    bool operator==(const ListDefinition&) const = default;
};

// The levels a list has when nothing says otherwise: bullets, each level
// indented a quarter inch further.
ListDefinition DefaultList();

struct Paragraph {
    std::vector<TextRun> runs;
    ParagraphFormat format;
    int list = -1;      // index into RichDocument::lists; -1: no list item
    int listLevel = 0;
    bool operator==(const Paragraph&) const = default;
};

struct PageSetup {
    int width = 12240; // RTF's defaults: US Letter with its usual margins
    int height = 15840;
    int marginLeft = 1800;
    int marginRight = 1800;
    int marginTop = 1440;
    int marginBottom = 1440;
    bool operator==(const PageSetup&) const = default;
};

// Always at least one paragraph; an empty document is one empty paragraph.
struct RichDocument {
    std::vector<Paragraph> paragraphs{Paragraph{}};
    std::vector<ListDefinition> lists;
    std::optional<PageSetup> page; // none: the reader's own page
    bool operator==(const RichDocument&) const = default;

    // The text with paragraphs joined by '\n' and line breaks as '\n'.
    QString PlainText() const;
};

// Drops empty runs and joins neighbouring runs of the same format, so that a
// document has one form however its text was cut up. Lists that no paragraph
// uses are dropped and the others numbered in order of first use; a list
// item of a list that does not exist is no list item.
void Normalize(RichDocument& document);

// The text as a paragraph may hold it: lone surrogates become U+FFFD, control
// characters other than tab are dropped, U+2029 becomes a line break, and the
// code points that a text document keeps for itself (U+FDD0 to U+FDEF, U+FFFE,
// U+FFFF, U+FFFC) are dropped.
QString CleanText(const QString& text);

} // namespace richtext
