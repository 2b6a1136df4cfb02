#pragma once

// Rich text in and out of the QTextDocument of a text pane.

#include "platform/richtext/RichDocument.h"

class QTextDocument;

namespace richtext {

// Replaces the whole content of `target` by the document: a block per
// paragraph with its spacing, indents and tab stops, each run with its
// character format, list items in QTextLists. Sizes, colours and families
// that the document leaves open keep the pane's own. What the pane cannot
// show (the page, list marks it cannot draw) is kept in the document's
// formats for FromTextDocument.
void ToTextDocument(const RichDocument& document, QTextDocument& target);

// The content of `source` as paragraphs, runs and lists, with the page it
// came with. Sizes and families that a run leaves to the pane are filled in
// from the pane's default font, so that the text looks the same in another
// program.
RichDocument FromTextDocument(const QTextDocument& source);

} // namespace richtext
