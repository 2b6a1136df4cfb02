#pragma once

// Lists as RTF describes them: Word 97's list table and list override table,
// which paragraphs name with \ls and \ilvl, and Word 6's \pn, which each
// paragraph carries itself. Both become the lists of the document read.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include <QString>

#include "platform/richtext/RichDocument.h"
#include "platform/richtext/RtfFormatState.h"
#include "platform/richtext/RtfWords.h"

namespace richtext {

// Bytes and UTF-16 units in the order they came, decoded once the font that
// they are in is known.
class PendingText {
public:
    void AddByte(std::uint8_t byte) { items_.push_back({true, byte}); }
    void AddUnit(char16_t unit) { items_.push_back({false, unit}); }
    bool IsEmpty() const { return items_.empty(); }
    void Clear() { items_.clear(); }
    // Bytes below 0x20 are kept as they are (list patterns use them); others
    // are decoded in the code page, or as a symbol font's characters.
    QString Decode(int codePage, bool symbolFont) const;
    // The first item as a number: the length that begins a \leveltext.
    std::optional<int> FirstByte() const;
    PendingText Tail() const;

private:
    std::vector<std::pair<bool, char16_t>> items_;
};

// A bullet as any font shows it: the characters of Symbol and Wingdings
// become the Unicode characters they look like.
QString UnicodeBullet(const QString& bullet);

class RtfListReader {
public:
    struct FontInfo {
        int codePage = 0;
        bool symbol = false;
    };
    using FontLookup = std::function<FontInfo(int font)>;

    // What a paragraph's list words make of it.
    struct Item {
        bool numberedByList = false; // its \listtext or \pntext is no text of its own
        int list = -1;               // -1: no list item
        int level = 0;
        ListLevel definition;
    };

    explicit RtfListReader(FontLookup fonts) : fonts_(std::move(fonts)) {}

    // The list table: \list, \listlevel and the words of the list and level.
    void ListTableWord(RtfWord word, int parameter);
    void LevelTextByte(std::uint8_t byte) { levelText_.AddByte(byte); }
    void LevelTextUnit(char16_t unit) { levelText_.AddUnit(unit); }
    void EndListTable();

    // The list override table: \ls numbers naming lists.
    void OverrideWord(RtfWord word, int parameter);

    // A \pn group, its words and the text before and after its number.
    void BeginNumbering();
    void NumberingWord(RtfWord word, bool hasParameter, int parameter);
    void NumberingTextByte(bool after, std::uint8_t byte);
    void NumberingTextUnit(bool after, char16_t unit);
    // `font` is the paragraph's when the group names none (-1: none).
    ParagraphNumbering EndNumbering(int font);

    // The list item a paragraph is, from its list words; a list is added to
    // the document when its first item is met. Called for every paragraph in
    // order, since Word 6 lists run on from one paragraph to the next.
    Item Resolve(const ParagraphState& paragraph, RichDocument& document);

private:
    struct RtfLevel {
        std::optional<ListLevel> level; // none: the level shows no number
        int font = -1;
    };
    struct RtfList {
        std::vector<RtfLevel> levels;
    };

    void finishLevel();
    void finishList();
    Item resolveOverride(const ParagraphState& paragraph, RichDocument& document);
    Item resolveNumbering(const ParagraphState& paragraph, RichDocument& document);

    FontLookup fonts_;

    // The list table as read so far.
    std::map<int, RtfList> lists_; // by \listid
    std::optional<RtfList> list_;
    std::optional<int> listId_;
    std::optional<ListLevel> level_;
    int levelNumbering_ = 0; // \levelnfc
    int levelFont_ = -1;
    PendingText levelText_;
    bool inLevel_ = false;

    std::map<int, int> overrides_; // \ls to \listid
    int overrideList_ = 0;
    std::map<int, int> documentLists_; // \listid to the document's list

    // Word 6 lists.
    ParagraphNumbering numbering_;
    int numberingFont_ = -1;
    PendingText before_;
    PendingText after_;
    std::optional<ParagraphNumbering> lastNumbering_; // of the paragraph before, when it had one
    int numberingList_ = -1;
    std::vector<bool> numberingLevelsSet_;
};

} // namespace richtext
