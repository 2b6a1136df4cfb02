#include "platform/richtext/PaneLists.h"

#include <algorithm>

#include <QTextCursor>
#include <QTextList>
#include <QVariantList>

namespace richtext {

namespace {

// Where a list's format keeps what the pane does not show.
constexpr int kListIndex = QTextFormat::UserProperty + 1;
constexpr int kListLevel = QTextFormat::UserProperty + 2;
constexpr int kListDefinition = QTextFormat::UserProperty + 3;

bool isPlaceholder(QChar character)
{
    return character.unicode() < kListLevels;
}

QTextListFormat::Style bulletStyle(const QString& bullet)
{
    static const QString circles = QStringLiteral("\u25E6\u25CB\u26AAo");
    static const QString squares = QStringLiteral("\u25AA\u25A0\u25A1\u25AB\u2751\u274F");
    if (bullet.size() == 1 && circles.contains(bullet)) {
        return QTextListFormat::ListCircle;
    }
    if (bullet.size() == 1 && squares.contains(bullet)) {
        return QTextListFormat::ListSquare;
    }
    // A pane draws three bullets only; any other shows as a disc.
    return QTextListFormat::ListDisc;
}

QTextListFormat::Style styleOf(const ListLevel& level)
{
    switch (level.numbering) {
    case ListNumbering::Decimal:
        return QTextListFormat::ListDecimal;
    case ListNumbering::LowerLetter:
        return QTextListFormat::ListLowerAlpha;
    case ListNumbering::UpperLetter:
        return QTextListFormat::ListUpperAlpha;
    case ListNumbering::LowerRoman:
        return QTextListFormat::ListLowerRoman;
    case ListNumbering::UpperRoman:
        return QTextListFormat::ListUpperRoman;
    case ListNumbering::Bullet:
        break;
    }
    return bulletStyle(level.text);
}

QVariant variantOf(const ListDefinition& definition)
{
    QVariantList levels;
    for (const ListLevel& level : definition.levels) {
        levels.append(QVariant(QVariantList{static_cast<int>(level.numbering), level.text, level.start,
                                            level.leftIndent, level.firstLineIndent}));
    }
    return levels;
}

ListDefinition definitionOf(const QVariant& variant)
{
    ListDefinition definition = DefaultList();
    const QVariantList levels = variant.toList();
    for (qsizetype i = 0; i < levels.size() && i < kListLevels; ++i) {
        const QVariantList fields = levels[i].toList();
        if (fields.size() == 5) {
            definition.levels[static_cast<std::size_t>(i)] =
                ListLevel{static_cast<ListNumbering>(fields[0].toInt()), fields[1].toString(), fields[2].toInt(),
                          fields[3].toInt(), fields[4].toInt()};
        }
    }
    return definition;
}

// A number shows what comes before its first placeholder and after its
// last; the numbers of other levels in between ("1.2.") a pane cannot show.
QTextListFormat formatOf(const ListDefinition& definition, int list, int level)
{
    const ListLevel& shown = definition.levels[static_cast<std::size_t>(level)];
    QTextListFormat format;
    format.setStyle(styleOf(shown));
    format.setIndent(level + 1);
    if (shown.numbering != ListNumbering::Bullet) {
        const qsizetype first = std::find_if(shown.text.begin(), shown.text.end(), isPlaceholder) - shown.text.begin();
        const qsizetype last = std::find_if(shown.text.rbegin(), shown.text.rend(), isPlaceholder) - shown.text.rbegin();
        format.setNumberPrefix(first < shown.text.size() ? shown.text.left(first) : QString());
        format.setNumberSuffix(first < shown.text.size() ? shown.text.right(last) : QString());
    }
    format.setProperty(kListIndex, list);
    format.setProperty(kListLevel, level);
    format.setProperty(kListDefinition, variantOf(definition));
    return format;
}

// A list made in the pane: one level of a list of its own.
ListLevel levelOfPaneList(const QTextListFormat& format)
{
    ListLevel level;
    switch (format.style()) {
    case QTextListFormat::ListCircle:
        level.text = QStringLiteral("\u25E6");
        return level;
    case QTextListFormat::ListSquare:
        level.text = QStringLiteral("\u25AA");
        return level;
    case QTextListFormat::ListDecimal:
        level.numbering = ListNumbering::Decimal;
        break;
    case QTextListFormat::ListLowerAlpha:
        level.numbering = ListNumbering::LowerLetter;
        break;
    case QTextListFormat::ListUpperAlpha:
        level.numbering = ListNumbering::UpperLetter;
        break;
    case QTextListFormat::ListLowerRoman:
        level.numbering = ListNumbering::LowerRoman;
        break;
    case QTextListFormat::ListUpperRoman:
        level.numbering = ListNumbering::UpperRoman;
        break;
    default:
        return level;
    }
    level.text = format.numberPrefix() + QChar(u'\0') + format.numberSuffix();
    return level;
}

} // namespace

void PaneListBuilder::AddItem(QTextCursor& cursor, const Paragraph& paragraph)
{
    const int level = paragraph.listLevel;
    for (auto it = open_.begin(); it != open_.end();) {
        it = it->first.first == paragraph.list && it->first.second > level ? open_.erase(it) : std::next(it);
    }
    const auto key = std::make_pair(paragraph.list, level);
    if (const auto found = open_.find(key); found != open_.end()) {
        found->second->add(cursor.block());
        return;
    }
    const ListDefinition& definition = document_.lists[static_cast<std::size_t>(paragraph.list)];
    open_[key] = cursor.createList(formatOf(definition, paragraph.list, level));
}

PaneListReader::Item PaneListReader::ItemOf(const QTextList& list, RichDocument& document)
{
    const QTextListFormat format = list.format();
    Item item;
    ListDefinition definition = DefaultList();
    int* index = nullptr;
    if (format.hasProperty(kListDefinition)) {
        item.level = std::clamp(format.intProperty(kListLevel), 0, kListLevels - 1);
        definition = definitionOf(format.property(kListDefinition));
        const auto found = fromFile_.try_emplace(format.intProperty(kListIndex), -1).first;
        index = &found->second;
    } else {
        item.level = std::clamp(format.indent() - 1, 0, kListLevels - 1);
        definition.levels[static_cast<std::size_t>(item.level)] = levelOfPaneList(format);
        index = &fromPane_.try_emplace(&list, -1).first->second;
    }
    if (*index < 0) {
        *index = static_cast<int>(document.lists.size());
        document.lists.push_back(definition);
    }
    item.list = *index;
    item.definition = document.lists[static_cast<std::size_t>(*index)].levels[static_cast<std::size_t>(item.level)];
    return item;
}

} // namespace richtext
