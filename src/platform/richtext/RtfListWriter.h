#pragma once

// The lists of a document as Word 97 and later write them, which Word and
// LibreOffice Writer read: a list table, a list override table, and in each
// item \ls, \ilvl and its number as text (\listtext) for readers that know
// no lists.

#include <QByteArray>

#include "platform/richtext/RichDocument.h"

namespace richtext {

// The list table and the list override table; nothing when the document
// has no lists. List n of the document is list n + 1 of both tables.
void AppendListTables(QByteArray& out, const RichDocument& document);

// The words that make a paragraph an item of its list.
void AppendListWords(QByteArray& out, const Paragraph& paragraph);

// The group that shows an item's mark as text: the mark in the given
// character words, then a tab.
void AppendListText(QByteArray& out, const QString& mark, const QByteArray& characterWords);

} // namespace richtext
