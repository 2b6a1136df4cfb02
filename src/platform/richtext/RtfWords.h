#pragma once

// The RTF control words the reader acts on.

#include <string_view>

namespace richtext {

enum class RtfWord {
    Unknown,
    // Destinations.
    FontTable, ColourTable, SkippedDestination, AlternativeText, UnicodeText, FieldResult,
    ListTable, LevelText, ListOverrideTable, ListText, Numbering, NumberingBefore, NumberingAfter,
    // Document.
    Ansi, Mac, Pc, Pca, AnsiCodePage, DefaultFont,
    // Page.
    PaperWidth, PaperHeight, MarginLeft, MarginRight, MarginTop, MarginBottom,
    // Fonts and colours of the tables.
    Font, FontCharset, FontCodePage, Red, Green, Blue,
    // Lists of the list table and the list override table.
    List, ListLevel, ListId, LevelNumbering, LevelStart, ListOverride, ListLevelNumber,
    // Lists of Word 6 (\pn).
    NumberingBullet, NumberingBody, NumberingContinue, NumberingLevel, NumberingDecimal, NumberingUpperLetter,
    NumberingLowerLetter, NumberingUpperRoman, NumberingLowerRoman, NumberingStart, NumberingFont,
    // Characters.
    Plain, Bold, Italic, Underline, UnderlineNone, Strike, Superscript, Subscript, NoSuperSub, Raise, Lower,
    FontSize, Colour, Highlight, Background, UnicodeSkip, Unicode, Bin,
    // Paragraphs.
    ParagraphDefault, AlignLeft, AlignCenter, AlignRight, AlignJustify, FirstLineIndent, LeftIndent,
    RightIndent, SpaceBefore, SpaceAfter, LineSpacing, LineMultiple, TabPosition, BarTab, TabRight, TabCenter,
    TabDecimal,
    // Breaks and special characters.
    Paragraph, Line, Tab, Cell, Special,
};

struct KnownWord {
    RtfWord word = RtfWord::Unknown;
    char16_t character = 0; // what a Special word stands for (\emdash, \lquote, ...)
};

// The word of a control word's name; Unknown for names the reader ignores.
KnownWord LookUpWord(std::string_view name);

} // namespace richtext
