#include "platform/richtext/RtfTables.h"

#include <algorithm>

#include <QStringList>

#include "platform/richtext/CodePage.h"

namespace richtext {

namespace {

constexpr int kSymbolCharset = 2;

bool isCodePage(int number)
{
    return number > 0 && number <= 0xFFFF;
}

bool isSymbolFontName(const QString& name)
{
    static const QStringList names = {QStringLiteral("Symbol"), QStringLiteral("Wingdings"),
                                      QStringLiteral("Wingdings 2"), QStringLiteral("Wingdings 3"),
                                      QStringLiteral("Webdings")};
    return names.contains(name, Qt::CaseInsensitive);
}

} // namespace

void RtfFontTable::Word(RtfWord word, int parameter)
{
    if (word == RtfWord::Font) {
        begin(parameter);
    } else if (word == RtfWord::FontCharset) {
        entry_.charset = parameter;
    } else if (word == RtfWord::FontCodePage) {
        entry_.codePage = parameter;
    }
}

void RtfFontTable::Byte(std::uint8_t byte)
{
    if (number_ < 0) {
        return;
    }
    if (byte == ';') {
        finish();
    } else {
        nameBytes_.append(static_cast<char>(byte));
    }
}

// A semicolon ends a name, so none is kept inside one.
void RtfFontTable::Unit(char16_t unit)
{
    if (number_ < 0 || unit == u';') {
        return;
    }
    flushName();
    entry_.name += QChar(unit);
}

void RtfFontTable::EndGroup()
{
    if (number_ >= 0) {
        finish();
    }
}

int RtfFontTable::CodePageOf(int font) const
{
    const auto found = fonts_.find(font);
    if (found == fonts_.end()) {
        return ansiCodePage_;
    }
    if (isCodePage(found->second.codePage)) {
        return found->second.codePage;
    }
    const int ofCharset = CodePageOfCharset(found->second.charset);
    return ofCharset > 0 ? ofCharset : ansiCodePage_;
}

bool RtfFontTable::IsSymbolFont(int font) const
{
    const auto found = fonts_.find(font);
    return found != fonts_.end() && (found->second.charset == kSymbolCharset || isSymbolFontName(found->second.name));
}

QString RtfFontTable::NameOf(int font) const
{
    const auto found = fonts_.find(font);
    return found == fonts_.end() ? QString() : found->second.name;
}

void RtfFontTable::begin(int number)
{
    if (number_ >= 0) {
        finish();
    }
    number_ = std::max(number, 0);
    entry_ = Entry();
    nameBytes_.clear();
}

void RtfFontTable::flushName()
{
    if (nameBytes_.isEmpty()) {
        return;
    }
    const int codePage = isCodePage(entry_.codePage) ? entry_.codePage : CodePageOfCharset(entry_.charset);
    entry_.name += DecodeCodePage(nameBytes_, codePage > 0 ? codePage : ansiCodePage_);
    nameBytes_.clear();
}

void RtfFontTable::finish()
{
    flushName();
    entry_.name = CleanText(entry_.name).remove(QLatin1Char(';')).trimmed();
    fonts_[number_] = entry_;
    number_ = -1;
}

void RtfColourTable::Word(RtfWord word, int parameter)
{
    const auto component = static_cast<std::uint8_t>(std::clamp(parameter, 0, 255));
    if (word == RtfWord::Red) {
        entry_.red = component;
    } else if (word == RtfWord::Green) {
        entry_.green = component;
    } else if (word == RtfWord::Blue) {
        entry_.blue = component;
    } else {
        return;
    }
    entrySet_ = true;
}

void RtfColourTable::Byte(std::uint8_t byte)
{
    if (byte != ';') {
        return;
    }
    colours_.push_back(entrySet_ ? std::optional<Rgb>(entry_) : std::nullopt);
    entry_ = Rgb();
    entrySet_ = false;
}

std::optional<Rgb> RtfColourTable::At(int index) const
{
    return static_cast<std::size_t>(index) < colours_.size() ? colours_[static_cast<std::size_t>(index)] : std::nullopt;
}

} // namespace richtext
