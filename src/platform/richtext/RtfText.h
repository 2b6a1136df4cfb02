#pragma once

// Text and numbers as the RTF writer puts them into a document.

#include <QByteArray>
#include <QString>

namespace richtext {

// The word followed by the number: "\fs" and 24 give "\fs24".
void AppendRtfNumber(QByteArray& out, const char* word, int number);

// Text with RTF's special characters escaped, tabs and line breaks as their
// words, other control characters dropped, and text other than ASCII as \uN
// followed by its Windows-1251 byte for readers that do not know \uN, or "?"
// where that code page lacks the character.
void AppendRtfText(QByteArray& out, const QString& text);

} // namespace richtext
