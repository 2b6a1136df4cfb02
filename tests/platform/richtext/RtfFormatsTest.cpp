// Character, paragraph and page properties: what the reader makes of their
// control words, and that the writer writes what the reader reads back.

#include <gtest/gtest.h>

#include <functional>

#include "platform/richtext/RtfReader.h"
#include "platform/richtext/RtfWriter.h"

namespace richtext {
namespace {

const TextFormat& firstRun(const RichDocument& document)
{
    static const TextFormat none;
    if (document.paragraphs.empty() || document.paragraphs[0].runs.empty()) {
        ADD_FAILURE() << "no run";
        return none;
    }
    return document.paragraphs[0].runs[0].format;
}

TEST(RtfFormats, ASizeLeftOpenIsTwelvePoints)
{
    const std::pair<const char*, int> cases[] = {
        {R"({\rtf1 x})", 24},
        {R"({\rtf1\fs18 x})", 18},
        {R"({\rtf1\fs18\plain x})", 24},
        {R"({\rtf1\fs x})", 24},
        {R"({\rtf1{\fs40}x})", 24},
    };
    for (const auto& [rtf, halfPoints] : cases) {
        EXPECT_EQ(firstRun(ReadRtf(rtf)).halfPoints, halfPoints) << rtf;
    }
}

TEST(RtfFormats, ReadsWhereTextStandsAndHowItIsMarked)
{
    struct Case {
        const char* rtf;
        VerticalPosition position;
        bool strike;
        std::optional<Rgb> highlight;
    };
    const Rgb yellow{255, 255, 0};
    const char* colours = R"({\colortbl;\red255\green255\blue0;})";
    const Case cases[] = {
        {R"(\super x)", VerticalPosition::Superscript, false, {}},
        {R"(\sub x)", VerticalPosition::Subscript, false, {}},
        {R"(\super\nosupersub x)", VerticalPosition::Baseline, false, {}},
        {R"(\up6 x)", VerticalPosition::Superscript, false, {}},
        {R"(\dn6 x)", VerticalPosition::Subscript, false, {}},
        {R"(\up6\up0 x)", VerticalPosition::Baseline, false, {}},
        {R"(\strike x)", VerticalPosition::Baseline, true, {}},
        {R"(\striked1 x)", VerticalPosition::Baseline, true, {}},
        {R"(\strike\strike0 x)", VerticalPosition::Baseline, false, {}},
        {R"(\highlight1 x)", VerticalPosition::Baseline, false, yellow},
        {R"(\chcbpat1 x)", VerticalPosition::Baseline, false, yellow},
        {R"(\cb1 x)", VerticalPosition::Baseline, false, yellow},
        {R"(\highlight1\highlight0 x)", VerticalPosition::Baseline, false, {}},
        {R"(\highlight9 x)", VerticalPosition::Baseline, false, {}},
        {R"(\super\strike\highlight1\plain x)", VerticalPosition::Baseline, false, {}},
    };
    for (const Case& c : cases) {
        const QByteArray rtf = QByteArray("{\\rtf1") + colours + c.rtf + "}";
        const TextFormat format = firstRun(ReadRtf(rtf));
        EXPECT_EQ(format.position, c.position) << c.rtf;
        EXPECT_EQ(format.strike, c.strike) << c.rtf;
        EXPECT_EQ(format.highlight, c.highlight) << c.rtf;
    }
}

ParagraphFormat formatWith(std::function<void(ParagraphFormat&)> change)
{
    ParagraphFormat format;
    change(format);
    return format;
}

TEST(RtfFormats, ReadsParagraphProperties)
{
    struct Case {
        const char* words;
        ParagraphFormat format;
    };
    const Case cases[] = {
        {R"(\sb120\sa240)", formatWith([](ParagraphFormat& f) { f.spaceBefore = 120, f.spaceAfter = 240; })},
        {R"(\sl276\slmult1)", formatWith([](ParagraphFormat& f) { f.lineSpacing = {LineRule::Multiple, 276}; })},
        {R"(\sl300\slmult0)", formatWith([](ParagraphFormat& f) { f.lineSpacing = {LineRule::AtLeast, 300}; })},
        {R"(\sl-283)", formatWith([](ParagraphFormat& f) { f.lineSpacing = {LineRule::Exactly, 283}; })},
        {R"(\sl0\slmult1)", ParagraphFormat()},
        {R"(\li1134\ri567\fi-567)",
         formatWith([](ParagraphFormat& f) { f.leftIndent = 1134, f.rightIndent = 567, f.firstLineIndent = -567; })},
        {R"(\lin720\rin360)", formatWith([](ParagraphFormat& f) { f.leftIndent = 720, f.rightIndent = 360; })},
        {R"(\qc)", formatWith([](ParagraphFormat& f) { f.alignment = Alignment::Center; })},
        {R"(\tqdec\tx7370\tx2835\tqc\tx5386\tldot\tqr\tx9354)", formatWith([](ParagraphFormat& f) {
             f.tabs = {{2835, TabKind::Left}, {5386, TabKind::Center}, {7370, TabKind::Decimal}, {9354, TabKind::Right}};
         })},
        {R"(\tx720\tqr\tx720)", formatWith([](ParagraphFormat& f) { f.tabs = {{720, TabKind::Right}}; })},
        {R"(\tqr\tb1000\tx720)", formatWith([](ParagraphFormat& f) { f.tabs = {{720, TabKind::Left}}; })},
        {R"(\qc\sb120\li720\tx720\pard)", ParagraphFormat()},
        {R"(\li99999999\sa-5)", formatWith([](ParagraphFormat& f) { f.leftIndent = 31680; })},
    };
    for (const Case& c : cases) {
        const QByteArray rtf = QByteArray("{\\rtf1\\pard") + c.words + " x\\par}";
        EXPECT_EQ(ReadRtf(rtf).paragraphs.at(0).format, c.format) << c.words;
    }
}

TEST(RtfFormats, AParagraphHasThePropertiesInEffectAtItsEnd)
{
    const RichDocument document = ReadRtf(R"({\rtf1\pard\qc a{\qr\par}\pard\sa120 b\par c{\li720 d}})");
    ASSERT_EQ(document.paragraphs.size(), 3u);
    EXPECT_EQ(document.paragraphs[0].format.alignment, Alignment::Right);
    EXPECT_EQ(document.paragraphs[1].format.spaceAfter, 120);
    // The last paragraph, without a \par, has what was in effect at the end.
    EXPECT_EQ(document.paragraphs[2].format.spaceAfter, 120);
    EXPECT_EQ(document.paragraphs[2].format.leftIndent, 0);
}

TEST(RtfFormats, ReadsThePage)
{
    struct Case {
        const char* words;
        std::optional<PageSetup> page;
    };
    const Case cases[] = {
        {"", std::nullopt},
        {R"(\paperw11906\paperh16838\margl1701\margr850\margt1134\margb1134)",
         PageSetup{11906, 16838, 1701, 850, 1134, 1134}},
        // A section's size and margins outrank the document's that came before.
        {R"(\paperw11906\paperh16838\sectd\pgwsxn16838\pghsxn11906\marglsxn567)",
         PageSetup{16838, 11906, 567, 1800, 1440, 1440}},
        {R"(\margl1000)", PageSetup{12240, 15840, 1000, 1800, 1440, 1440}},
        // Page words in a skipped destination (Writer's page styles) count not.
        {R"({\*\pgdsctbl{\pgdsc0\pgwsxn5000 Default;}}\paperw6000)", PageSetup{6000, 15840, 1800, 1800, 1440, 1440}},
    };
    for (const Case& c : cases) {
        const QByteArray rtf = QByteArray("{\\rtf1") + c.words + "\\pard x\\par}";
        EXPECT_EQ(ReadRtf(rtf).page, c.page) << c.words;
    }
}

// Every property a run or a paragraph can have, read back as written.
TEST(RtfFormats, WhatIsWrittenReadsBack)
{
    RichDocument document;
    Paragraph& paragraph = document.paragraphs[0];
    paragraph.format.alignment = Alignment::Justify;
    paragraph.format.spaceBefore = 100;
    paragraph.format.spaceAfter = 200;
    paragraph.format.lineSpacing = {LineRule::Exactly, 283};
    paragraph.format.leftIndent = 1134;
    paragraph.format.rightIndent = 567;
    paragraph.format.firstLineIndent = -567;
    paragraph.format.tabs = {{1000, TabKind::Left}, {2000, TabKind::Center}, {3000, TabKind::Decimal},
                             {4000, TabKind::Right}};
    TextFormat marked;
    marked.halfPoints = 22;
    marked.strike = true;
    marked.position = VerticalPosition::Superscript;
    marked.highlight = Rgb{255, 255, 0};
    TextFormat shaded;
    shaded.halfPoints = 24;
    shaded.position = VerticalPosition::Subscript;
    shaded.highlight = Rgb{204, 255, 204}; // no colour of Word's highlighter
    shaded.colour = Rgb{204, 255, 204};
    paragraph.runs = {TextRun{QStringLiteral("м"), marked}, TextRun{QStringLiteral("2"), shaded}};
    document.page = PageSetup{16838, 11906, 1134, 1134, 850, 850};

    const QByteArray rtf = WriteRtf(document);
    EXPECT_EQ(ReadRtf(rtf), document);
    EXPECT_TRUE(rtf.contains("\\highlight1 ")) << rtf.constData();
    EXPECT_TRUE(rtf.contains("\\chcbpat2 ")) << rtf.constData();
    EXPECT_TRUE(rtf.contains("\\landscape")) << rtf.constData();
}

} // namespace
} // namespace richtext
