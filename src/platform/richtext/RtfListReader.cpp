#include "platform/richtext/RtfListReader.h"

#include <algorithm>

#include "platform/richtext/CodePage.h"

namespace richtext {

namespace {

// More lists than any document has; past them, items show their numbers as
// text, so that hostile input cannot make a list of every paragraph.
constexpr std::size_t kMaxLists = 1024;
constexpr int kMaxStart = 32767;
constexpr int kMaxLength = 31680;
constexpr int kNoNumber = 255; // \levelnfc of a level that shows no number
constexpr int kMaxLevelText = 255; // \leveltext holds its length in one byte

char16_t symbolBullet(char16_t low)
{
    switch (low) {
    case 0xA7:
        return u'\u25AA'; // Wingdings' small square
    case 0xD8:
        return u'\u27A2'; // Wingdings' arrowhead
    case 0x76:
        return u'\u2756'; // Wingdings' diamond of diamonds
    case 0xFC:
        return u'\u2713'; // Wingdings' tick
    default:
        return u'\u2022'; // Symbol's bullet (0xB7), and anything else
    }
}

ListNumbering numberingOf(int levelNumbering)
{
    switch (levelNumbering) {
    case 1:
        return ListNumbering::UpperRoman;
    case 2:
        return ListNumbering::LowerRoman;
    case 3:
        return ListNumbering::UpperLetter;
    case 4:
        return ListNumbering::LowerLetter;
    case 23:
        return ListNumbering::Bullet;
    default:
        // Ordinals, numbers in words, numbers with a leading zero and the
        // numbers of other scripts show as plain decimal numbers.
        return ListNumbering::Decimal;
    }
}

// A number's pattern keeps its placeholders (U+0000 to U+0008) and the text
// around them as a paragraph would, and no more of it than \leveltext holds.
QString cleanPattern(const QString& pattern)
{
    QString clean;
    QString segment;
    for (const QChar character : pattern.left(kMaxLevelText)) {
        if (character.unicode() < kListLevels) {
            clean += CleanText(segment);
            segment.clear();
            clean += character;
        } else {
            segment += character;
        }
    }
    return clean + CleanText(segment);
}

// A Word 6 list's level, indented as the paragraph that first has it.
ListLevel levelOfNumbering(const ParagraphNumbering& numbering, int level, const ParagraphFormat& format)
{
    ListLevel definition;
    definition.leftIndent = format.leftIndent;
    definition.firstLineIndent = format.firstLineIndent;
    definition.start = numbering.start;
    if (numbering.kind == ParagraphNumbering::Kind::Bullet) {
        if (!numbering.before.isEmpty()) {
            definition.text = CleanText(numbering.before.left(kMaxLevelText));
        }
        return definition;
    }
    definition.numbering = numbering.numbering;
    definition.text = cleanPattern(numbering.before + QChar(static_cast<char16_t>(level)) + numbering.after);
    return definition;
}

int length(int parameter)
{
    return std::clamp(parameter, -kMaxLength, kMaxLength);
}

} // namespace

QString PendingText::Decode(int codePage, bool symbolFont) const
{
    QString text;
    QByteArray bytes;
    auto flush = [&] {
        if (!bytes.isEmpty()) {
            text += DecodeCodePage(bytes, codePage);
            bytes.clear();
        }
    };
    for (const auto& [isByte, value] : items_) {
        if (isByte && value >= 0x20 && !symbolFont) {
            bytes.append(static_cast<char>(value));
            continue;
        }
        flush();
        // A symbol font's byte is its character in the private use area,
        // as Word writes it with \uN.
        text += QChar(isByte && value >= 0x20 ? static_cast<char16_t>(0xF000 + value) : value);
    }
    flush();
    return text;
}

std::optional<int> PendingText::FirstByte() const
{
    if (items_.empty() || !items_.front().first) {
        return std::nullopt;
    }
    return items_.front().second;
}

PendingText PendingText::Tail() const
{
    PendingText tail;
    if (!items_.empty()) {
        tail.items_.assign(items_.begin() + 1, items_.end());
    }
    return tail;
}

QString UnicodeBullet(const QString& bullet)
{
    QString unicode;
    for (const QChar character : bullet) {
        const char16_t unit = character.unicode();
        unicode += (unit >= 0xF000 && unit <= 0xF0FF) ? QChar(symbolBullet(unit & 0xFF)) : character;
    }
    return unicode;
}

void RtfListReader::ListTableWord(RtfWord word, int parameter)
{
    switch (word) {
    case RtfWord::List:
        finishList();
        list_ = RtfList();
        listId_.reset();
        break;
    case RtfWord::ListLevel:
        finishLevel();
        inLevel_ = true;
        level_ = ListLevel();
        levelNumbering_ = 0;
        levelFont_ = -1;
        levelText_.Clear();
        break;
    case RtfWord::ListId:
        listId_ = parameter;
        break;
    default:
        break;
    }
    if (!inLevel_) {
        return;
    }
    switch (word) {
    case RtfWord::LevelNumbering:
        levelNumbering_ = parameter;
        break;
    case RtfWord::LevelStart:
        level_->start = std::clamp(parameter, 0, kMaxStart);
        break;
    case RtfWord::FirstLineIndent:
        level_->firstLineIndent = length(parameter);
        break;
    case RtfWord::LeftIndent:
        level_->leftIndent = length(parameter);
        break;
    case RtfWord::Font:
        levelFont_ = std::max(parameter, 0);
        break;
    default:
        break;
    }
}

// \leveltext begins with the length of the text that follows; what comes
// after it (the closing semicolon) is no part of it.
void RtfListReader::finishLevel()
{
    if (!inLevel_) {
        return;
    }
    inLevel_ = false;
    const FontInfo font = fonts_(levelFont_);
    QString text = levelText_.Tail().Decode(font.codePage, font.symbol);
    const std::optional<int> declared = levelText_.FirstByte();
    if (declared && *declared <= text.size()) {
        text.truncate(*declared);
    } else if (text.endsWith(QLatin1Char(';'))) {
        text.chop(1);
    }
    level_->numbering = numberingOf(levelNumbering_);
    level_->text = level_->numbering == ListNumbering::Bullet ? UnicodeBullet(CleanText(text.left(kMaxLevelText)))
                                                              : cleanPattern(text);
    if (list_ && list_->levels.size() < kListLevels) {
        list_->levels.push_back(
            RtfLevel{levelNumbering_ == kNoNumber ? std::nullopt : std::optional<ListLevel>(*level_), levelFont_});
    }
}

void RtfListReader::finishList()
{
    finishLevel();
    if (list_ && listId_) {
        lists_[*listId_] = *list_;
    }
    list_.reset();
}

void RtfListReader::EndListTable()
{
    finishList();
}

void RtfListReader::OverrideWord(RtfWord word, int parameter)
{
    if (word == RtfWord::ListId) {
        overrideList_ = parameter;
    } else if (word == RtfWord::ListOverride) {
        overrides_[parameter] = overrideList_;
    }
}

void RtfListReader::BeginNumbering()
{
    numbering_ = ParagraphNumbering();
    numberingFont_ = -1;
    before_.Clear();
    after_.Clear();
}

void RtfListReader::NumberingWord(RtfWord word, bool hasParameter, int parameter)
{
    switch (word) {
    case RtfWord::NumberingBullet:
        numbering_.kind = ParagraphNumbering::Kind::Bullet;
        break;
    case RtfWord::NumberingBody:
        numbering_.kind = ParagraphNumbering::Kind::Body;
        break;
    case RtfWord::NumberingContinue:
        numbering_.kind = ParagraphNumbering::Kind::Continue;
        break;
    case RtfWord::NumberingLevel:
        // Levels 10 and 11 are the bulleted and the simple numbered list.
        numbering_.kind = parameter == 10   ? ParagraphNumbering::Kind::Bullet
                          : parameter == 11 ? ParagraphNumbering::Kind::Body
                                            : ParagraphNumbering::Kind::Outline;
        numbering_.outlineLevel = std::clamp(hasParameter ? parameter - 1 : 0, 0, kListLevels - 1);
        break;
    case RtfWord::NumberingDecimal:
        numbering_.numbering = ListNumbering::Decimal;
        break;
    case RtfWord::NumberingUpperLetter:
        numbering_.numbering = ListNumbering::UpperLetter;
        break;
    case RtfWord::NumberingLowerLetter:
        numbering_.numbering = ListNumbering::LowerLetter;
        break;
    case RtfWord::NumberingUpperRoman:
        numbering_.numbering = ListNumbering::UpperRoman;
        break;
    case RtfWord::NumberingLowerRoman:
        numbering_.numbering = ListNumbering::LowerRoman;
        break;
    case RtfWord::NumberingStart:
        numbering_.start = std::clamp(parameter, 0, kMaxStart);
        break;
    case RtfWord::NumberingFont:
        numberingFont_ = std::max(parameter, 0);
        break;
    default:
        break;
    }
}

void RtfListReader::NumberingTextByte(bool after, std::uint8_t byte)
{
    (after ? after_ : before_).AddByte(byte);
}

void RtfListReader::NumberingTextUnit(bool after, char16_t unit)
{
    (after ? after_ : before_).AddUnit(unit);
}

ParagraphNumbering RtfListReader::EndNumbering(int font)
{
    const FontInfo info = fonts_(numberingFont_ >= 0 ? numberingFont_ : font);
    numbering_.before = CleanText(before_.Decode(info.codePage, info.symbol));
    numbering_.after = CleanText(after_.Decode(info.codePage, info.symbol));
    if (numbering_.kind == ParagraphNumbering::Kind::Bullet) {
        numbering_.before = UnicodeBullet(numbering_.before);
    }
    return numbering_;
}

RtfListReader::Item RtfListReader::Resolve(const ParagraphState& paragraph, RichDocument& document)
{
    if (paragraph.listOverride > 0) {
        lastNumbering_.reset();
        return resolveOverride(paragraph, document);
    }
    if (paragraph.numbering) {
        return resolveNumbering(paragraph, document);
    }
    lastNumbering_.reset();
    return Item();
}

RtfListReader::Item RtfListReader::resolveOverride(const ParagraphState& paragraph, RichDocument& document)
{
    const auto override = overrides_.find(paragraph.listOverride);
    if (override == overrides_.end()) {
        return Item();
    }
    const auto list = lists_.find(override->second);
    if (list == lists_.end()) {
        return Item();
    }
    Item item;
    item.numberedByList = true;
    const std::size_t level = static_cast<std::size_t>(paragraph.listLevel);
    if (level < list->second.levels.size() && !list->second.levels[level].level) {
        return item; // a level without a number, as Writer gives its headings
    }
    auto known = documentLists_.find(list->first);
    if (known == documentLists_.end()) {
        if (document.lists.size() >= kMaxLists) {
            return Item();
        }
        ListDefinition definition = DefaultList();
        for (std::size_t i = 0; i < list->second.levels.size(); ++i) {
            if (list->second.levels[i].level) {
                definition.levels[i] = *list->second.levels[i].level;
            }
        }
        document.lists.push_back(std::move(definition));
        known = documentLists_.emplace(list->first, static_cast<int>(document.lists.size()) - 1).first;
    }
    item.list = known->second;
    item.level = paragraph.listLevel;
    item.definition = document.lists[static_cast<std::size_t>(item.list)].levels[level];
    return item;
}

// A Word 6 list goes on while paragraph after paragraph carries the same
// \pn (an outline, any level of it); anything else starts a new list.
RtfListReader::Item RtfListReader::resolveNumbering(const ParagraphState& paragraph, RichDocument& document)
{
    const ParagraphNumbering& carried = *paragraph.numbering;
    Item item;
    item.numberedByList = true;
    if (carried.kind == ParagraphNumbering::Kind::Continue) {
        return item; // a paragraph inside a list item, without a number
    }
    const bool outline = carried.kind == ParagraphNumbering::Kind::Outline;
    const bool goesOn = lastNumbering_ && numberingList_ >= 0 &&
                        (*lastNumbering_ == carried || (outline && lastNumbering_->kind == carried.kind));
    lastNumbering_ = carried;
    if (!goesOn) {
        if (document.lists.size() >= kMaxLists) {
            lastNumbering_.reset();
            return Item();
        }
        document.lists.push_back(DefaultList());
        numberingList_ = static_cast<int>(document.lists.size()) - 1;
        numberingLevelsSet_.assign(kListLevels, false);
    }
    const int level = outline ? carried.outlineLevel : 0;
    const auto levelIndex = static_cast<std::size_t>(level);
    ListLevel& definition = document.lists[static_cast<std::size_t>(numberingList_)].levels[levelIndex];
    if (!numberingLevelsSet_[levelIndex]) {
        numberingLevelsSet_[levelIndex] = true;
        definition = levelOfNumbering(carried, level, paragraph.format);
    }
    item.list = numberingList_;
    item.level = level;
    item.definition = definition;
    return item;
}

} // namespace richtext
