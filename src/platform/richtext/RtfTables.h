#pragma once

// The font table and the colour table of an RTF document, as they are read.

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QString>

#include "platform/richtext/RichDocument.h"
#include "platform/richtext/RtfWords.h"

namespace richtext {

class RtfFontTable {
public:
    // The document's code page, which may change while the table is read.
    explicit RtfFontTable(const int& ansiCodePage) : ansiCodePage_(ansiCodePage) {}

    // \f, \fcharset and \cpg inside the table.
    void Word(RtfWord word, int parameter);
    // A byte of an entry's name; a semicolon ends the entry.
    void Byte(std::uint8_t byte);
    void Unit(char16_t unit);
    // An entry without its closing semicolon ends with its group.
    void EndGroup();

    // The code page of a font's text: its \cpg, else its charset's, else
    // the document's.
    int CodePageOf(int font) const;
    // A font whose characters are pictures: the symbol charset, or a name
    // such as Symbol or Wingdings.
    bool IsSymbolFont(int font) const;
    // Empty for a font the table does not have.
    QString NameOf(int font) const;

private:
    struct Entry {
        int charset = -1;
        int codePage = 0; // \cpgN, which outranks the charset
        QString name;
    };

    void begin(int number);
    void flushName();
    void finish();

    const int& ansiCodePage_;
    std::map<int, Entry> fonts_;
    int number_ = -1; // the entry being read
    Entry entry_;
    QByteArray nameBytes_;
};

class RtfColourTable {
public:
    // \red, \green and \blue inside the table.
    void Word(RtfWord word, int parameter);
    // A semicolon ends an entry; an entry without a colour is the reader's own.
    void Byte(std::uint8_t byte);
    // None for the reader's own colour and for numbers beyond the table.
    std::optional<Rgb> At(int index) const;

private:
    std::vector<std::optional<Rgb>> colours_;
    Rgb entry_;
    bool entrySet_ = false;
};

} // namespace richtext
