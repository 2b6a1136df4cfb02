#pragma once

// Lists in a text pane: RTF's lists as QTextLists, and back. A QTextList is
// one level of one list between two items of a shallower level, so that its
// numbers restart where a word processor's do; the list and its level, with
// everything a pane cannot show, ride along in the list's format.

#include <map>
#include <utility>

#include <QTextListFormat>

#include "platform/richtext/RichDocument.h"

class QTextCursor;
class QTextList;

namespace richtext {

// Makes the cursor's block the next item of the paragraph's list.
class PaneListBuilder {
public:
    explicit PaneListBuilder(const RichDocument& document) : document_(document) {}
    void AddItem(QTextCursor& cursor, const Paragraph& paragraph);

private:
    const RichDocument& document_;
    std::map<std::pair<int, int>, QTextList*> open_; // by list and level
};

// The lists of a pane's blocks, in the order they are met.
class PaneListReader {
public:
    struct Item {
        int list = -1;
        int level = 0;
        ListLevel definition;
    };

    // The item that a block of `list` is; adds the list to the document the
    // first time one of its items is met.
    Item ItemOf(const QTextList& list, RichDocument& document);

private:
    std::map<int, int> fromFile_;              // list of the file read to list of the document
    std::map<const QTextList*, int> fromPane_; // lists made in the pane
};

} // namespace richtext
