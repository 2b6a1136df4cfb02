#pragma once

// The numbers of list items as a word processor shows them.

#include <array>
#include <map>

#include <QString>

#include "platform/richtext/RichDocument.h"

namespace richtext {

// A number in a list's numbering: 3 is "3", "c", "C", "iii" or "III".
// Letters go on as Word's do (27 is "aa"); Roman numbers past 3999 and
// numbers below 1 are written in digits. Bullets have no number: "".
QString FormatListNumber(int number, ListNumbering numbering);

// Counts the items of a document's lists, paragraph by paragraph: each
// level counts from its start, and an item restarts the levels below it.
class ListCounter {
public:
    // The mark of the next item: its bullet, or its level's pattern with the
    // current numbers. Empty for a paragraph that is no list item.
    QString Next(const RichDocument& document, const Paragraph& paragraph);

private:
    struct Counts {
        std::array<int, kListLevels> numbers{};
        std::array<bool, kListLevels> started{};
    };
    std::map<int, Counts> lists_;
};

} // namespace richtext
