#include "platform/richtext/RtfText.h"

#include <cstdint>
#include <vector>

#include "platform/richtext/CodePage.h"

namespace richtext {

namespace {

// The Windows-1251 byte of a UTF-16 unit, -1 where there is none; asked of
// the converter once per unit and kept, since a text repeats its letters.
int cyrillicByteOf(char16_t unit)
{
    static std::vector<int> known(0x10000, -2);
    int& byte = known[unit];
    if (byte == -2) {
        const QByteArray bytes = QChar::isSurrogate(unit) ? QByteArray() : EncodeCodePage(unit, kWindowsCyrillic);
        byte = bytes.size() == 1 ? static_cast<unsigned char>(bytes[0]) : -1;
    }
    return byte;
}

// The byte a reader without \uN shows in place of the character.
void appendFallback(QByteArray& out, char16_t unit)
{
    const int byte = cyrillicByteOf(unit);
    if (byte < 0) {
        out += '?';
        return;
    }
    out += "\\'";
    out += QByteArray::number(byte, 16).rightJustified(2, '0');
}

} // namespace

void AppendRtfNumber(QByteArray& out, const char* word, int number)
{
    out += word;
    out += QByteArray::number(number);
}

void AppendRtfText(QByteArray& out, const QString& text)
{
    for (const QChar character : text) {
        const char16_t unit = character.unicode();
        if (unit == u'\\' || unit == u'{' || unit == u'}') {
            out += '\\';
            out += static_cast<char>(unit);
        } else if (unit == u'\t') {
            out += "\\tab ";
        } else if (unit == QChar::LineSeparator) {
            out += "\\line ";
        } else if (unit < 0x20 || unit == 0x7F) {
            continue;
        } else if (unit < 0x80) {
            out += static_cast<char>(unit);
        } else {
            AppendRtfNumber(out, "\\u", static_cast<std::int16_t>(unit));
            appendFallback(out, unit);
        }
    }
}

} // namespace richtext
