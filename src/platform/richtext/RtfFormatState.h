#pragma once

// The character, paragraph and page properties that RTF control words set
// while a document is read, and the words that set them.

#include <optional>

#include "platform/richtext/RichDocument.h"
#include "platform/richtext/RtfWords.h"

namespace richtext {

// Character properties of a group; colours and fonts are numbers of the
// document's tables until a run is made.
struct CharacterState {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    VerticalPosition position = VerticalPosition::Baseline;
    int halfPoints = kRtfDefaultHalfPoints;
    int colour = 0;    // 0: the reader's own colour
    int highlight = 0; // 0: none
    int font = -1;     // -1: no \f in effect, the default font (\deff) applies
};

// A Word 6 list (\pn): how its paragraphs are marked.
struct ParagraphNumbering {
    enum class Kind { Bullet, Body, Outline, Continue };
    Kind kind = Kind::Body;
    int outlineLevel = 0; // \pnlvlN less one, for Outline
    ListNumbering numbering = ListNumbering::Decimal;
    int start = 1;
    QString before; // \pntxtb, decoded
    QString after;  // \pntxta
    bool operator==(const ParagraphNumbering&) const = default;
};

// Paragraph properties of a group, reset by \pard.
struct ParagraphState {
    ParagraphFormat format;
    bool leftIndentSet = false;
    bool firstLineIndentSet = false;
    int lineAmount = 0; // \sl as written
    bool lineMultiple = false;
    TabKind nextTab = TabKind::Left;
    int listOverride = 0; // \lsN; 0: none
    int listLevel = 0;    // \ilvlN
    std::optional<ParagraphNumbering> numbering;
};

// Applies a character word; false when the word sets no character property.
bool ApplyCharacterWord(CharacterState& state, RtfWord word, bool hasParameter, int parameter);

// Applies a paragraph word (\pard included); false when the word sets no
// paragraph property.
bool ApplyParagraphWord(ParagraphState& state, RtfWord word, bool hasParameter, int parameter);

// Applies a word of the page's size and margins; false for any other word.
bool ApplyPageWord(PageSetup& page, RtfWord word, int parameter);

} // namespace richtext
