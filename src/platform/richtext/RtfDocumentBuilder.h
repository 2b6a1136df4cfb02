#pragma once

// What the RTF reader's tokens mean: the group states, the font, colour and
// list tables, the page, and the paragraphs and runs of the document being
// read.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QString>

#include "platform/richtext/RichDocument.h"
#include "platform/richtext/RtfFormatState.h"
#include "platform/richtext/RtfListReader.h"
#include "platform/richtext/RtfTables.h"
#include "platform/richtext/RtfWords.h"

namespace richtext {

class RtfDocumentBuilder {
public:
    RtfDocumentBuilder();
    // The list reader asks this builder for fonts: it stays where it is.
    RtfDocumentBuilder(const RtfDocumentBuilder&) = delete;
    RtfDocumentBuilder& operator=(const RtfDocumentBuilder&) = delete;

    // Groups open: 0 before the document's first brace and after its last.
    std::size_t Depth() const { return groups_.size(); }
    void OpenGroup();
    void CloseGroup();
    // The current group holds nothing of the document (an unknown \* destination).
    void SkipGroup();

    // A byte of text or a \'hh, in the code page of the current font.
    void Byte(std::uint8_t byte);
    // A UTF-16 unit of a \uN or of a word that stands for a character.
    void Unit(char16_t unit);
    // A control symbol other than \' and \*: \\ \{ \} \~ \- \_ and a line end.
    void Symbol(char symbol);
    void Word(const KnownWord& word, bool hasParameter, int parameter);
    // How many fallback characters follow a \uN in the current group (\ucN).
    int FallbackLength() const { return state().fallbackLength; }

    // The document read so far, cleaned and normalised.
    RichDocument Finish();

private:
    enum class Destination {
        Body,
        Skip,
        FontTable,
        ColourTable,
        AnsiAlternative,
        ListTable,
        LevelText,
        ListOverrides,
        ListText, // \listtext and \pntext: the number of a list item, as text
        Numbering,
        NumberingBefore,
        NumberingAfter,
    };

    struct GroupState {
        CharacterState character;
        ParagraphState paragraph;
        int fallbackLength = 1;
        Destination destination = Destination::Body;
    };

    GroupState& state() { return groups_.back(); }
    const GroupState& state() const { return groups_.back(); }

    void documentWord(RtfWord word, int parameter);
    void destinationWord(RtfWord word);
    void bodyWord(RtfWord word, bool hasParameter, int parameter);
    void closingDestination(const GroupState& closing);

    int fontInEffect() const;
    int codePageOfFont(int font) const;
    RtfListReader::FontInfo fontInfo(int font) const;
    TextFormat currentFormat() const;
    void prepareRun();
    void flushBytes();
    void bodyByte(std::uint8_t byte);
    void bodyUnit(char16_t unit);
    void listTextUnit(QChar unit);
    void endParagraph();
    void finishParagraph(Paragraph& paragraph, const ParagraphState& state);

    std::vector<GroupState> groups_;
    int ansiCodePage_;
    int defaultFont_ = 0;
    RtfFontTable fonts_;
    RtfColourTable colours_;
    RtfListReader lists_;
    std::optional<PageSetup> page_;

    RichDocument document_;
    bool paragraphClosed_ = false;  // the last paragraph has had its \par
    ParagraphState endParagraph_;   // in effect where the document ended
    std::optional<TextRun> numberText_; // the \listtext of the paragraph being read
    QByteArray pendingBytes_;       // text bytes of the last run, not decoded yet
    int pendingCodePage_ = 0;
};

} // namespace richtext
