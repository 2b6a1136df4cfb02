#include "platform/richtext/RtfDocumentBuilder.h"

#include <algorithm>

#include "platform/richtext/CodePage.h"

namespace richtext {

namespace {

bool isCodePage(int number)
{
    return number > 0 && number <= 0xFFFF;
}

} // namespace

RtfDocumentBuilder::RtfDocumentBuilder()
    : ansiCodePage_(kWindowsLatin1), fonts_(ansiCodePage_), lists_([this](int font) { return fontInfo(font); })
{
}

void RtfDocumentBuilder::OpenGroup()
{
    groups_.push_back(groups_.empty() ? GroupState() : state());
}

void RtfDocumentBuilder::CloseGroup()
{
    if (state().destination == Destination::FontTable) {
        fonts_.EndGroup();
    }
    const GroupState closing = state();
    if (groups_.size() == 1) {
        endParagraph_ = closing.paragraph;
    }
    groups_.pop_back();
    closingDestination(closing);
}

// A list table is read once its group ends; a \pn group gives its list to
// the paragraph around it, where it stays until \pard.
void RtfDocumentBuilder::closingDestination(const GroupState& closing)
{
    if (groups_.empty() || closing.destination == state().destination) {
        return;
    }
    if (closing.destination == Destination::ListTable) {
        lists_.EndListTable();
    } else if (closing.destination == Destination::Numbering) {
        state().paragraph.numbering = lists_.EndNumbering(state().character.font);
    }
}

void RtfDocumentBuilder::SkipGroup()
{
    state().destination = Destination::Skip;
}

void RtfDocumentBuilder::Byte(std::uint8_t byte)
{
    switch (state().destination) {
    case Destination::Body:
        bodyByte(byte);
        break;
    case Destination::FontTable:
        fonts_.Byte(byte);
        break;
    case Destination::ColourTable:
        colours_.Byte(byte);
        break;
    case Destination::LevelText:
        lists_.LevelTextByte(byte);
        break;
    case Destination::ListText:
        for (const QChar unit : DecodeCodePage(QByteArray(1, static_cast<char>(byte)), codePageOfFont(fontInEffect()))) {
            listTextUnit(unit);
        }
        break;
    case Destination::NumberingBefore:
    case Destination::NumberingAfter:
        lists_.NumberingTextByte(state().destination == Destination::NumberingAfter, byte);
        break;
    default:
        break;
    }
}

void RtfDocumentBuilder::Unit(char16_t unit)
{
    switch (state().destination) {
    case Destination::Body:
        bodyUnit(unit);
        break;
    case Destination::FontTable:
        fonts_.Unit(unit);
        break;
    case Destination::LevelText:
        lists_.LevelTextUnit(unit);
        break;
    case Destination::ListText:
        listTextUnit(QChar(unit));
        break;
    case Destination::NumberingBefore:
    case Destination::NumberingAfter:
        lists_.NumberingTextUnit(state().destination == Destination::NumberingAfter, unit);
        break;
    default:
        break;
    }
}

void RtfDocumentBuilder::Symbol(char symbol)
{
    switch (symbol) {
    case '\\':
    case '{':
    case '}':
        Byte(static_cast<std::uint8_t>(symbol));
        break;
    case '~':
        Unit(u'\u00A0');
        break;
    case '-':
        Unit(u'\u00AD');
        break;
    case '_':
        Unit(u'\u2011');
        break;
    case '\n':
    case '\r':
        bodyWord(RtfWord::Paragraph, false, 0);
        break;
    default:
        break;
    }
}

void RtfDocumentBuilder::Word(const KnownWord& word, bool hasParameter, int parameter)
{
    switch (word.word) {
    case RtfWord::Line:
        Unit(QChar::LineSeparator);
        return;
    case RtfWord::Tab:
    case RtfWord::Cell:
        Unit(u'\t');
        return;
    case RtfWord::Special:
        Unit(word.character);
        return;
    case RtfWord::UnicodeSkip:
        state().fallbackLength = hasParameter ? std::max(parameter, 0) : 1;
        return;
    default:
        break;
    }
    documentWord(word.word, parameter);
    destinationWord(word.word);
    switch (state().destination) {
    case Destination::FontTable:
        fonts_.Word(word.word, parameter);
        break;
    case Destination::ColourTable:
        colours_.Word(word.word, parameter);
        break;
    case Destination::ListTable:
    case Destination::LevelText:
        lists_.ListTableWord(word.word, parameter);
        break;
    case Destination::ListOverrides:
        lists_.OverrideWord(word.word, parameter);
        break;
    case Destination::Numbering:
    case Destination::NumberingBefore:
    case Destination::NumberingAfter:
        lists_.NumberingWord(word.word, hasParameter, parameter);
        break;
    case Destination::Body:
    case Destination::ListText:
        bodyWord(word.word, hasParameter, parameter);
        break;
    default:
        break;
    }
}

void RtfDocumentBuilder::documentWord(RtfWord word, int parameter)
{
    switch (word) {
    case RtfWord::Ansi:
        ansiCodePage_ = kWindowsLatin1;
        break;
    case RtfWord::Mac:
        ansiCodePage_ = 10000;
        break;
    case RtfWord::Pc:
        ansiCodePage_ = 437;
        break;
    case RtfWord::Pca:
        ansiCodePage_ = 850;
        break;
    case RtfWord::AnsiCodePage:
        if (isCodePage(parameter)) {
            ansiCodePage_ = parameter;
        }
        break;
    case RtfWord::DefaultFont:
        defaultFont_ = parameter;
        break;
    default:
        break;
    }
}

// A destination word can hide text but never bring back what a skipped
// group hides; only \ud turns the ANSI alternative of \upr into text again.
void RtfDocumentBuilder::destinationWord(RtfWord word)
{
    Destination& destination = state().destination;
    const auto enter = [&](Destination from, Destination to) {
        if (destination == from) {
            destination = to;
        }
    };
    switch (word) {
    case RtfWord::FontTable:
        enter(Destination::Body, Destination::FontTable);
        break;
    case RtfWord::ColourTable:
        enter(Destination::Body, Destination::ColourTable);
        break;
    case RtfWord::ListTable:
        enter(Destination::Body, Destination::ListTable);
        break;
    case RtfWord::LevelText:
        enter(Destination::ListTable, Destination::LevelText);
        break;
    case RtfWord::ListOverrideTable:
        enter(Destination::Body, Destination::ListOverrides);
        break;
    case RtfWord::ListText:
        enter(Destination::Body, Destination::ListText);
        break;
    case RtfWord::Numbering:
        if (destination == Destination::Body) {
            destination = Destination::Numbering;
            lists_.BeginNumbering();
        }
        break;
    case RtfWord::NumberingBefore:
    case RtfWord::NumberingAfter:
        // Outside a \pn (in a section's \pnseclvl) they hold nothing to show.
        destination = destination != Destination::Numbering ? Destination::Skip
                      : word == RtfWord::NumberingAfter     ? Destination::NumberingAfter
                                                            : Destination::NumberingBefore;
        break;
    case RtfWord::SkippedDestination:
        destination = Destination::Skip;
        break;
    case RtfWord::AlternativeText:
        enter(Destination::Body, Destination::AnsiAlternative);
        break;
    case RtfWord::UnicodeText:
        enter(Destination::AnsiAlternative, Destination::Body);
        break;
    default:
        break;
    }
}

// Character, paragraph and page words; the page is the document's, so its
// words count only in the body.
void RtfDocumentBuilder::bodyWord(RtfWord word, bool hasParameter, int parameter)
{
    GroupState& current = state();
    if (ApplyCharacterWord(current.character, word, hasParameter, parameter)) {
        return;
    }
    if (word == RtfWord::Paragraph) {
        if (current.destination == Destination::Body) {
            endParagraph();
        }
        return;
    }
    if (ApplyParagraphWord(current.paragraph, word, hasParameter, parameter) ||
        current.destination != Destination::Body) {
        return;
    }
    PageSetup page = page_.value_or(PageSetup());
    if (ApplyPageWord(page, word, parameter)) {
        page_ = page;
    }
}

int RtfDocumentBuilder::fontInEffect() const
{
    return state().character.font >= 0 ? state().character.font : defaultFont_;
}

int RtfDocumentBuilder::codePageOfFont(int font) const
{
    return fonts_.CodePageOf(font);
}

// Only a font named for it makes a list's mark a symbol font's character;
// without one, the mark is in the code page of the document's default font.
RtfListReader::FontInfo RtfDocumentBuilder::fontInfo(int font) const
{
    if (font < 0) {
        return RtfListReader::FontInfo{codePageOfFont(defaultFont_), false};
    }
    return RtfListReader::FontInfo{codePageOfFont(font), fonts_.IsSymbolFont(font)};
}

TextFormat RtfDocumentBuilder::currentFormat() const
{
    const CharacterState& current = state().character;
    TextFormat format;
    format.bold = current.bold;
    format.italic = current.italic;
    format.underline = current.underline;
    format.strike = current.strike;
    format.position = current.position;
    format.halfPoints = current.halfPoints;
    format.colour = colours_.At(current.colour);
    if (current.highlight > 0) {
        format.highlight = colours_.At(current.highlight);
    }
    format.fontFamily = fonts_.NameOf(fontInEffect());
    return format;
}

// Text goes to the last run of the last paragraph; a new paragraph or run is
// started when the last one is closed or has another format.
void RtfDocumentBuilder::prepareRun()
{
    if (paragraphClosed_) {
        flushBytes();
        document_.paragraphs.emplace_back();
        paragraphClosed_ = false;
    }
    TextFormat format = currentFormat();
    std::vector<TextRun>& runs = document_.paragraphs.back().runs;
    if (runs.empty() || runs.back().format != format) {
        flushBytes();
        runs.push_back(TextRun{QString(), std::move(format)});
    }
}

// Bytes are decoded a run at a time, so that the two bytes of a character
// of a double-byte code page, written as two \'hh, come out as one.
void RtfDocumentBuilder::flushBytes()
{
    if (pendingBytes_.isEmpty()) {
        return;
    }
    document_.paragraphs.back().runs.back().text += DecodeCodePage(pendingBytes_, pendingCodePage_);
    pendingBytes_.clear();
}

void RtfDocumentBuilder::bodyByte(std::uint8_t byte)
{
    prepareRun();
    const int codePage = codePageOfFont(fontInEffect());
    if (codePage != pendingCodePage_) {
        flushBytes();
        pendingCodePage_ = codePage;
    }
    pendingBytes_.append(static_cast<char>(byte));
}

void RtfDocumentBuilder::bodyUnit(char16_t unit)
{
    prepareRun();
    flushBytes();
    document_.paragraphs.back().runs.back().text += QChar(unit);
}

void RtfDocumentBuilder::listTextUnit(QChar unit)
{
    if (!numberText_) {
        numberText_ = TextRun{QString(), currentFormat()};
    }
    numberText_->text += unit;
}

// A paragraph ends at its \par; the document's last \par opens no empty
// paragraph after it, as in every word processor's files.
void RtfDocumentBuilder::endParagraph()
{
    flushBytes();
    if (paragraphClosed_) {
        document_.paragraphs.emplace_back();
    }
    finishParagraph(document_.paragraphs.back(), state().paragraph);
    paragraphClosed_ = true;
}

// The paragraph's properties are those in effect at its end. A list item
// without indents of its own takes its level's; the number that a writer put
// before it as text (\listtext, \pntext) is dropped when its list numbers it.
void RtfDocumentBuilder::finishParagraph(Paragraph& paragraph, const ParagraphState& paragraphState)
{
    paragraph.format = paragraphState.format;
    const RtfListReader::Item item = lists_.Resolve(paragraphState, document_);
    paragraph.list = item.list;
    paragraph.listLevel = item.level;
    if (item.list >= 0 && !paragraphState.leftIndentSet) {
        paragraph.format.leftIndent = item.definition.leftIndent;
    }
    if (item.list >= 0 && !paragraphState.firstLineIndentSet) {
        paragraph.format.firstLineIndent = item.definition.firstLineIndent;
    }
    if (numberText_ && !item.numberedByList) {
        paragraph.runs.insert(paragraph.runs.begin(), *numberText_);
    }
    numberText_.reset();
}

RichDocument RtfDocumentBuilder::Finish()
{
    flushBytes();
    if (!groups_.empty()) {
        endParagraph_ = state().paragraph;
    }
    if (!paragraphClosed_) {
        finishParagraph(document_.paragraphs.back(), endParagraph_);
    }
    for (Paragraph& paragraph : document_.paragraphs) {
        for (TextRun& run : paragraph.runs) {
            run.text = CleanText(run.text);
        }
    }
    document_.page = page_;
    Normalize(document_);
    return document_;
}

} // namespace richtext
