// Bulleted and numbered lists: Word 97's list table and Word 6's \pn read
// into the document's lists, written back, and numbered as a word processor
// numbers them.

#include <gtest/gtest.h>

#include "platform/richtext/ListNumbers.h"
#include "platform/richtext/RtfReader.h"
#include "platform/richtext/RtfWriter.h"

namespace richtext {
namespace {

ListLevel levelOf(ListNumbering numbering, const QString& text, int leftIndent, int start = 1)
{
    ListLevel level;
    level.numbering = numbering;
    level.text = text;
    level.start = start;
    level.leftIndent = leftIndent;
    level.firstLineIndent = -360;
    return level;
}

QString textOf(const Paragraph& paragraph)
{
    QString text;
    for (const TextRun& run : paragraph.runs) {
        text += run.text;
    }
    return text;
}

// As Word writes them: the number as text before the paragraph (\listtext),
// the list override named with \ls, bullets in symbol fonts.
const char kWordLists[] = R"({\rtf1\ansi\deff0{\fonttbl{\f0 Times New Roman;}{\f3\fcharset2 Symbol;}{\f10 Wingdings;}})"
                          R"({\*\listtable{\list\listtemplateid7)"
                          R"({\listlevel\levelnfc23\levelstartat1{\leveltext\'01\u-3913 ?;}{\levelnumbers;}\f3\fi-360\li720})"
                          R"({\listlevel\levelnfc23{\leveltext\'01\'a7;}{\levelnumbers;}\f10\fi-360\li1440}\listid100})"
                          R"({\list\listtemplateid8)"
                          R"({\listlevel\levelnfc4\levelstartat3{\leveltext\'03(\'00);}{\levelnumbers\'02;}\fi-360\li720})"
                          R"({\listlevel\levelnfc2{\leveltext\'04\'00.\'01.;}{\levelnumbers\'01\'03;}\fi-360\li1080})"
                          R"(\listid200})"
                          R"({\list{\listlevel\levelnfc255{\leveltext\'00;}}\listid300}})"
                          R"({\*\listoverridetable{\listoverride\listid200\listoverridecount0\ls1})"
                          R"({\listoverride\listid100\listoverridecount0\ls2}{\listoverride\listid300\ls3}})"
                          R"({\listtext\f3 \'b7\tab}\pard\ls2\fi-360\li720 first\par)"
                          R"({\listtext\f10 \'a7\tab}\pard\ls2\ilvl1 nested\par)"
                          R"({\listtext (c)\tab}\pard\ls1\fi-360\li720 third\par)"
                          R"(\pard\ls3{\listtext\tab}Heading\par)"
                          R"(\pard\ls9{\listtext 9.\tab}unknown\par})";

TEST(RtfLists, ReadsWordsListTable)
{
    const RichDocument document = ReadRtf(kWordLists);
    ASSERT_EQ(document.paragraphs.size(), 5u);
    struct Expected {
        QString text;
        int list;
        int level;
        int leftIndent;
        int firstLineIndent;
    };
    const Expected expected[] = {
        {QStringLiteral("first"), 0, 0, 720, -360},
        // Without indents of its own an item takes its level's.
        {QStringLiteral("nested"), 0, 1, 1440, -360},
        {QStringLiteral("third"), 1, 0, 720, -360},
        // A level without a number, as Writer gives its headings, is no list.
        {QStringLiteral("Heading"), -1, 0, 0, 0},
        // Of a list nobody defined, the number written as text is all there is.
        {QStringLiteral("9.\tunknown"), -1, 0, 0, 0},
    };
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const Paragraph& paragraph = document.paragraphs[i];
        EXPECT_EQ(textOf(paragraph), expected[i].text) << i;
        EXPECT_EQ(paragraph.list, expected[i].list) << i;
        EXPECT_EQ(paragraph.listLevel, expected[i].level) << i;
        EXPECT_EQ(paragraph.format.leftIndent, expected[i].leftIndent) << i;
        EXPECT_EQ(paragraph.format.firstLineIndent, expected[i].firstLineIndent) << i;
    }
    // Lists in order of first use; Symbol's and Wingdings' bullets as Unicode.
    ASSERT_EQ(document.lists.size(), 2u);
    EXPECT_EQ(document.lists[0].levels[0], levelOf(ListNumbering::Bullet, QStringLiteral("\u2022"), 720));
    EXPECT_EQ(document.lists[0].levels[1], levelOf(ListNumbering::Bullet, QStringLiteral("\u25AA"), 1440));
    EXPECT_EQ(document.lists[0].levels[2], DefaultList().levels[2]);
    EXPECT_EQ(document.lists[1].levels[0], levelOf(ListNumbering::LowerLetter, QStringLiteral("(\u0000)"), 720, 3));
    EXPECT_EQ(document.lists[1].levels[1],
              levelOf(ListNumbering::LowerRoman, QStringLiteral("\u0000.\u0001."), 1080));
}

// As WordPad and Word 6 write them: each paragraph carries its list (\pn),
// which holds until \pard.
const char kWord6Lists[] = R"({\rtf1\ansi\deff0{\fonttbl{\f0 Arial;}{\f1\fcharset2 Symbol;}})"
                           R"(\pard{\pntext\f1\'B7\tab}{\*\pn\pnlvlblt\pnf1\pnindent0{\pntxtb\'B7}}\fi-360\li720 a\par)"
                           R"({\pntext\f1\'B7\tab}b\par)"
                           R"(\pard after\par)"
                           R"(\pard{\pntext 1.\tab}{\*\pn\pnlvlbody\pnindent0\pnstart1\pndec{\pntxta.}}\fi-360\li720 one\par)"
                           R"({\pntext 2.\tab}two\par)"
                           R"(\pard{\*\pn\pnlvlcont}\li720 more of two\par)"
                           R"(\pard{\pntext 3.\tab}{\*\pn\pnlvlbody\pnindent0\pnstart1\pndec{\pntxta.}}\fi-360\li720 three\par)"
                           R"(\pard{\pntext d)\tab}{\*\pn\pnlvlbody\pnstart4\pnlcltr{\pntxta)}}\fi-360\li720 four\par)"
                           R"(\pard{\pntext I.\tab}{\*\pn\pnlvl1\pnucrm{\pntxta.}}\fi-360\li360 part\par)"
                           R"(\pard{\pntext A.\tab}{\*\pn\pnlvl2\pnucltr{\pntxta.}}\fi-360\li720 section\par})";

TEST(RtfLists, ReadsWord6Lists)
{
    const RichDocument document = ReadRtf(kWord6Lists);
    const std::pair<int, int> expected[] = {{0, 0}, {0, 0}, {-1, 0}, {1, 0}, {1, 0},
                                            {-1, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}};
    ASSERT_EQ(document.paragraphs.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(document.paragraphs[i].list, expected[i].first) << i;
        EXPECT_EQ(document.paragraphs[i].listLevel, expected[i].second) << i;
    }
    // No number written as text is left in a paragraph.
    EXPECT_EQ(document.PlainText(), QStringLiteral("a\nb\nafter\none\ntwo\nmore of two\nthree\nfour\npart\nsection"));
    ASSERT_EQ(document.lists.size(), 4u);
    EXPECT_EQ(document.lists[0].levels[0], levelOf(ListNumbering::Bullet, QStringLiteral("\u2022"), 720));
    EXPECT_EQ(document.lists[1].levels[0], levelOf(ListNumbering::Decimal, QStringLiteral("\u0000."), 720));
    EXPECT_EQ(document.lists[2].levels[0], levelOf(ListNumbering::LowerLetter, QStringLiteral("\u0000)"), 720, 4));
    EXPECT_EQ(document.lists[3].levels[0], levelOf(ListNumbering::UpperRoman, QStringLiteral("\u0000."), 360));
    EXPECT_EQ(document.lists[3].levels[1], levelOf(ListNumbering::UpperLetter, QStringLiteral("\u0001."), 720));
}

TEST(RtfLists, WhatIsWrittenReadsBackWithItsNumbersAsText)
{
    RichDocument document = ReadRtf(kWordLists);
    document.paragraphs.resize(3);
    const QByteArray rtf = WriteRtf(document);
    EXPECT_EQ(ReadRtf(rtf), document);
    // For readers that know no lists, each item's mark as a word processor
    // shows it.
    EXPECT_TRUE(rtf.contains("{\\listtext\\pard\\plain\\f0\\fs24 \\u8226\\'95\\tab}{\\f0\\fs24 first}")) << rtf.constData();
    EXPECT_TRUE(rtf.contains("{\\listtext\\pard\\plain\\f0\\fs24 (c)\\tab}")) << rtf.constData();
    EXPECT_TRUE(rtf.contains("{\\leveltext\\'03(\\'00);}{\\levelnumbers\\'02;}")) << rtf.constData();
    EXPECT_TRUE(rtf.contains("\\pard\\fi-360\\li1440\\ls1\\ilvl1")) << rtf.constData();
}

TEST(RtfLists, FormatsNumbersAsWordDoes)
{
    struct Case {
        int number;
        ListNumbering numbering;
        const char* text;
    };
    const Case cases[] = {
        {7, ListNumbering::Decimal, "7"},       {3, ListNumbering::LowerLetter, "c"},
        {27, ListNumbering::LowerLetter, "aa"}, {54, ListNumbering::UpperLetter, "BBB"},
        {1994, ListNumbering::UpperRoman, "MCMXCIV"}, {4, ListNumbering::LowerRoman, "iv"},
        {4000, ListNumbering::LowerRoman, "4000"},    {0, ListNumbering::LowerLetter, "0"},
        {5, ListNumbering::Bullet, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatListNumber(c.number, c.numbering), QString::fromUtf8(c.text)) << c.number;
    }
}

TEST(RtfLists, AnItemRestartsTheLevelsBelowIt)
{
    RichDocument document;
    ListDefinition list = DefaultList();
    list.levels[0] = levelOf(ListNumbering::Decimal, QStringLiteral("\u0000."), 720);
    list.levels[1] = levelOf(ListNumbering::LowerLetter, QStringLiteral("\u0000.\u0001)"), 1080, 2);
    document.lists = {list};
    const int levels[] = {0, 1, 1, -1, 0, 1};
    const char* marks[] = {"1.", "1.b)", "1.c)", "", "2.", "2.b)"};
    ListCounter counter;
    for (std::size_t i = 0; i < std::size(levels); ++i) {
        Paragraph paragraph;
        paragraph.list = levels[i] < 0 ? -1 : 0;
        paragraph.listLevel = std::max(levels[i], 0);
        EXPECT_EQ(counter.Next(document, paragraph), QString::fromLatin1(marks[i])) << i;
    }
}

} // namespace
} // namespace richtext
