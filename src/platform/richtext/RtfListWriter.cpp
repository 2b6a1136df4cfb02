#include "platform/richtext/RtfListWriter.h"

#include "platform/richtext/RtfText.h"

namespace richtext {

namespace {

// \leveltext holds its length in one byte.
constexpr int kMaxLevelText = 255;

int levelNumbering(ListNumbering numbering)
{
    switch (numbering) {
    case ListNumbering::Decimal:
        return 0;
    case ListNumbering::UpperRoman:
        return 1;
    case ListNumbering::LowerRoman:
        return 2;
    case ListNumbering::UpperLetter:
        return 3;
    case ListNumbering::LowerLetter:
        return 4;
    case ListNumbering::Bullet:
        break;
    }
    return 23;
}

void appendByte(QByteArray& out, int byte)
{
    out += "\\'";
    out += QByteArray::number(byte, 16).rightJustified(2, '0');
}

// The pattern after its length; the placeholders of level numbers are the
// bytes 0 to 8, and \levelnumbers names where they stand.
void appendLevelText(QByteArray& out, const ListLevel& level)
{
    const QString text = level.text.left(kMaxLevelText);
    out += "{\\leveltext";
    appendByte(out, static_cast<int>(text.size()));
    QByteArray numbers;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        if (level.numbering != ListNumbering::Bullet && unit < kListLevels) {
            appendByte(out, unit);
            appendByte(numbers, static_cast<int>(i + 1));
        } else {
            // Words need no blank after them here: a \uN's fallback follows.
            AppendRtfText(out, QString(QChar(unit)));
        }
    }
    out += ";}{\\levelnumbers";
    out += numbers;
    out += ";}";
}

void appendLevel(QByteArray& out, const ListLevel& level)
{
    const int numbering = levelNumbering(level.numbering);
    out += "{\\listlevel";
    AppendRtfNumber(out, "\\levelnfc", numbering);
    AppendRtfNumber(out, "\\levelnfcn", numbering);
    out += "\\leveljc0\\leveljcn0\\levelfollow0";
    AppendRtfNumber(out, "\\levelstartat", level.start);
    appendLevelText(out, level);
    AppendRtfNumber(out, "\\fi", level.firstLineIndent);
    AppendRtfNumber(out, "\\li", level.leftIndent);
    AppendRtfNumber(out, "\\lin", level.leftIndent);
    out += "}";
}

} // namespace

void AppendListTables(QByteArray& out, const RichDocument& document)
{
    if (document.lists.empty()) {
        return;
    }
    out += "{\\*\\listtable";
    for (std::size_t i = 0; i < document.lists.size(); ++i) {
        const int id = static_cast<int>(i) + 1;
        out += "\r\n{\\list";
        AppendRtfNumber(out, "\\listtemplateid", id);
        for (const ListLevel& level : document.lists[i].levels) {
            appendLevel(out, level);
        }
        out += "{\\listname ;}";
        AppendRtfNumber(out, "\\listid", id);
        out += "}";
    }
    out += "}\r\n{\\*\\listoverridetable";
    for (std::size_t i = 0; i < document.lists.size(); ++i) {
        const int id = static_cast<int>(i) + 1;
        AppendRtfNumber(out, "{\\listoverride\\listid", id);
        AppendRtfNumber(out, "\\listoverridecount0\\ls", id);
        out += "}";
    }
    out += "}\r\n";
}

void AppendListWords(QByteArray& out, const Paragraph& paragraph)
{
    if (paragraph.list < 0) {
        return;
    }
    AppendRtfNumber(out, "\\ls", paragraph.list + 1);
    AppendRtfNumber(out, "\\ilvl", paragraph.listLevel);
}

void AppendListText(QByteArray& out, const QString& mark, const QByteArray& characterWords)
{
    out += "{\\listtext\\pard\\plain";
    out += characterWords;
    out += ' ';
    AppendRtfText(out, mark);
    out += "\\tab}";
}

} // namespace richtext
