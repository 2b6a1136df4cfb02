#include "platform/richtext/ListNumbers.h"

#include <utility>

namespace richtext {

namespace {

constexpr int kMaxRoman = 3999;

QString roman(int number)
{
    static const std::pair<int, const char*> digits[] = {
        {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
        {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},    {4, "iv"},  {1, "i"},
    };
    QString text;
    for (const auto& [value, letters] : digits) {
        for (; number >= value; number -= value) {
            text += QLatin1String(letters);
        }
    }
    return text;
}

// Word's letters: a to z, then aa to zz, aaa to zzz...
QString letters(int number)
{
    const QChar letter(u'a' + (number - 1) % 26);
    return QString((number - 1) / 26 + 1, letter);
}

} // namespace

QString FormatListNumber(int number, ListNumbering numbering)
{
    const bool romanFits = number >= 1 && number <= kMaxRoman;
    switch (numbering) {
    case ListNumbering::Bullet:
        return QString();
    case ListNumbering::LowerLetter:
        return number >= 1 ? letters(number) : QString::number(number);
    case ListNumbering::UpperLetter:
        return number >= 1 ? letters(number).toUpper() : QString::number(number);
    case ListNumbering::LowerRoman:
        return romanFits ? roman(number) : QString::number(number);
    case ListNumbering::UpperRoman:
        return romanFits ? roman(number).toUpper() : QString::number(number);
    case ListNumbering::Decimal:
        break;
    }
    return QString::number(number);
}

QString ListCounter::Next(const RichDocument& document, const Paragraph& paragraph)
{
    if (paragraph.list < 0 || static_cast<std::size_t>(paragraph.list) >= document.lists.size()) {
        return QString();
    }
    const std::vector<ListLevel>& levels = document.lists[static_cast<std::size_t>(paragraph.list)].levels;
    const auto level = static_cast<std::size_t>(paragraph.listLevel);
    if (level >= levels.size()) {
        return QString();
    }
    Counts& counts = lists_[paragraph.list];
    counts.numbers[level] = counts.started[level] ? counts.numbers[level] + 1 : levels[level].start;
    counts.started[level] = true;
    for (std::size_t below = level + 1; below < counts.started.size(); ++below) {
        counts.started[below] = false;
    }
    if (levels[level].numbering == ListNumbering::Bullet) {
        return levels[level].text;
    }
    QString text;
    for (const QChar character : levels[level].text) {
        const auto placeholder = static_cast<std::size_t>(character.unicode());
        if (placeholder >= levels.size()) {
            text += character;
        } else {
            const int number = counts.started[placeholder] ? counts.numbers[placeholder] : levels[placeholder].start;
            text += FormatListNumber(number, levels[placeholder].numbering);
        }
    }
    return text;
}

} // namespace richtext
