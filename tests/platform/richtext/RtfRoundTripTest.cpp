// What the writer writes, read back by our reader, by QTextDocument and by
// LibreOffice; what LibreOffice Writer wrote, read by our reader.

#include <gtest/gtest.h>

#include <QFile>
#include <QTextDocument>
#include <QTextList>

#include <filesystem>

#include "platform/richtext/RtfReader.h"
#include "platform/richtext/RtfWriter.h"
#include "platform/richtext/TextDocument.h"
#include "support/Files.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace richtext {
namespace {

namespace fs = std::filesystem;

const std::string kFixtures = std::string(KALEMAR_SOURCE_DIR) + "/tests/platform/richtext/fixtures/";

TextFormat formatOf(bool bold, bool italic, bool underline, int halfPoints = 0, std::optional<Rgb> colour = {},
                    const char* family = "")
{
    TextFormat format;
    format.bold = bold;
    format.italic = italic;
    format.underline = underline;
    format.halfPoints = halfPoints;
    format.colour = colour;
    format.fontFamily = QString::fromUtf8(family);
    return format;
}

Paragraph paragraphOf(std::vector<TextRun> runs, Alignment alignment)
{
    Paragraph paragraph;
    paragraph.runs = std::move(runs);
    paragraph.format.alignment = alignment;
    return paragraph;
}

Paragraph listItem(const char* text, int list, int level, int leftIndent)
{
    Paragraph paragraph = paragraphOf({TextRun{QString::fromUtf8(text), formatOf(false, false, false, 24)}},
                                      Alignment::Left);
    paragraph.list = list;
    paragraph.listLevel = level;
    paragraph.format.leftIndent = leftIndent;
    paragraph.format.firstLineIndent = -360;
    paragraph.format.spaceAfter = 60;
    return paragraph;
}

// Cyrillic and Latin text in every format the panes keep, with the
// characters a writer must escape, a bulleted list with a numbered second
// level, a numbered list that starts at 3, and an A4 page.
RichDocument formattedDocument()
{
    RichDocument document;
    TextFormat raised = formatOf(false, false, false, 24);
    raised.position = VerticalPosition::Superscript;
    raised.strike = true;
    raised.highlight = Rgb{255, 255, 0};
    TextFormat lowered = raised;
    lowered.position = VerticalPosition::Subscript;
    lowered.strike = false;
    document.paragraphs = {
        paragraphOf({TextRun{QStringLiteral("Регламент "), formatOf(true, false, false, 28, {}, "Liberation Serif")},
                     TextRun{QStringLiteral("приёма"), formatOf(true, true, false, 28, Rgb{200, 0, 0}, "Liberation Serif")},
                     TextRun{QStringLiteral(" заказа"), formatOf(false, false, true, 20, {}, "Liberation Mono")}},
                    Alignment::Center),
        paragraphOf({TextRun{QStringLiteral("Order \\ {5} — naïve café €\tЁж"), formatOf(false, true, false, 24)},
                     TextRun{QStringLiteral("\u2028second line 😀"), formatOf(false, false, false, 0, Rgb{0, 128, 0})},
                     TextRun{QStringLiteral("2"), raised}, TextRun{QStringLiteral("2"), lowered}},
                    Alignment::Right),
        paragraphOf({}, Alignment::Left),
        listItem("Оператор", 0, 0, 720),
        listItem("принимает заказ", 0, 1, 1080),
        listItem("Кладовщик", 0, 0, 720),
        listItem("третий", 1, 0, 720),
        paragraphOf({TextRun{QStringLiteral("Итог"), formatOf(true, true, true, 48, Rgb{0, 0, 255}, "DejaVu Sans")}},
                    Alignment::Justify),
        paragraphOf({}, Alignment::Left),
    };
    document.paragraphs[0].format.spaceAfter = 240;
    ParagraphFormat& second = document.paragraphs[1].format;
    second.lineSpacing = LineSpacing{LineRule::Multiple, 276};
    second.tabs = {{1418, TabKind::Left}, {4536, TabKind::Center}, {7088, TabKind::Decimal}, {9356, TabKind::Right}};
    ParagraphFormat& last = document.paragraphs[7].format;
    last.leftIndent = 1134;
    last.rightIndent = 567;
    last.firstLineIndent = -567;
    last.spaceBefore = 120;
    last.lineSpacing = LineSpacing{LineRule::Exactly, 283};

    ListDefinition bullets = DefaultList();
    bullets.levels[1].numbering = ListNumbering::LowerLetter;
    bullets.levels[1].text = QStringLiteral("\u0001)");
    ListDefinition numbers = DefaultList();
    numbers.levels[0].numbering = ListNumbering::Decimal;
    numbers.levels[0].text = QStringLiteral("\u0000.");
    numbers.levels[0].start = 3;
    document.lists = {bullets, numbers};
    document.page = PageSetup{11906, 16838, 1701, 850, 1134, 1134};
    return document;
}

// Sizes that a document leaves open are RTF's 12 points when it is read.
RichDocument withSizes(RichDocument document, int halfPoints, const QString& family = QString())
{
    for (Paragraph& paragraph : document.paragraphs) {
        for (TextRun& run : paragraph.runs) {
            run.format.halfPoints = run.format.halfPoints > 0 ? run.format.halfPoints : halfPoints;
            run.format.fontFamily = run.format.fontFamily.isEmpty() ? family : run.format.fontFamily;
        }
    }
    return document;
}

TEST(RtfRoundTrip, WhatIsWrittenReadsBackUnchanged)
{
    const RichDocument document = formattedDocument();
    EXPECT_EQ(ReadRtf(WriteRtf(document)), withSizes(document, 24));

    const RichDocument empty;
    EXPECT_EQ(ReadRtf(WriteRtf(empty)), empty);
}

TEST(RtfRoundTrip, NonAsciiIsWrittenAsUnicodeWithA1251Fallback)
{
    RichDocument document;
    document.paragraphs[0].runs.push_back(TextRun{QStringLiteral("Пé€😀{"), TextFormat()});
    const QByteArray rtf = WriteRtf(document);
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1251")) << rtf.constData();
    // The run has no font of its own: the default font has no name either.
    EXPECT_TRUE(rtf.contains("{\\fonttbl{\\f0\\fnil\\fcharset204 ;}}")) << rtf.constData();
    EXPECT_TRUE(rtf.contains("{\\colortbl ;}")) << rtf.constData();
    // П is 0xCF in 1251, € 0x88; é and the emoji are not in it.
    EXPECT_TRUE(rtf.contains("{\\u1055\\'cf\\u233?\\u8364\\'88\\u-10179?\\u-8704?\\{}\\par")) << rtf.constData();
}

TEST(RtfRoundTrip, APaneKeepsItsTextAndFormatsThroughRtf)
{
    QTextDocument pane;
    pane.setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    ToTextDocument(formattedDocument(), pane);
    EXPECT_EQ(pane.toPlainText(), formattedDocument().PlainText());
    EXPECT_EQ(pane.blockCount(), 9);
    // The pane shows the lists: a bulleted list whose second level is
    // numbered, and a numbered list.
    ASSERT_NE(pane.findBlockByNumber(3).textList(), nullptr);
    EXPECT_EQ(pane.findBlockByNumber(3).textList()->format().style(), QTextListFormat::ListDisc);
    EXPECT_EQ(pane.findBlockByNumber(3).textList(), pane.findBlockByNumber(5).textList());
    ASSERT_NE(pane.findBlockByNumber(4).textList(), nullptr);
    EXPECT_EQ(pane.findBlockByNumber(4).textList()->itemText(pane.findBlockByNumber(4)), QStringLiteral("a)"));
    ASSERT_NE(pane.findBlockByNumber(6).textList(), nullptr);
    EXPECT_EQ(pane.findBlockByNumber(6).textList()->format().style(), QTextListFormat::ListDecimal);

    QTextDocument reloaded;
    reloaded.setDefaultFont(QFont(QStringLiteral("Liberation Sans"), 14));
    ToTextDocument(ReadRtf(WriteRtf(FromTextDocument(pane))), reloaded);

    // Sizes and families the pane left to its font come back as that font.
    EXPECT_EQ(FromTextDocument(reloaded), withSizes(formattedDocument(), 20, QStringLiteral("DejaVu Sans")));
}

QByteArray fixture(const std::string& name)
{
    return QByteArray::fromStdString(testsupport::FileBytes(kFixtures + name));
}

TEST(RtfRoundTrip, ReadsWhatLibreOfficeWriterWrote)
{
    // Made once from the .html beside it: soffice --headless --convert-to rtf.
    const RichDocument document = ReadRtf(fixture("libreoffice-formatted-cyrillic.rtf"));
    EXPECT_EQ(document.PlainText(), QStringLiteral("Регламент приёма заказа\n"
                                                   "Оператор проверяет заказ клиента и отмечает его.\n"
                                                   "Вторая строка абзаца.\n"
                                                   "Крупный текст and Latin: naïve café — “quoted” № 5"));
    ASSERT_EQ(document.paragraphs.size(), 3u);
    auto runWith = [&](std::size_t paragraph, const QString& text) {
        for (const TextRun& run : document.paragraphs[paragraph].runs) {
            if (run.text == text) {
                return run.format;
            }
        }
        ADD_FAILURE() << "no run " << text.toStdString();
        return TextFormat();
    };
    EXPECT_TRUE(runWith(0, QStringLiteral("Регламент приёма заказа")).bold);
    EXPECT_TRUE(runWith(1, QStringLiteral("проверяет")).italic);
    EXPECT_TRUE(runWith(1, QStringLiteral("заказ")).underline);
    EXPECT_EQ(runWith(1, QStringLiteral("отмечает")).colour, (Rgb{255, 0, 0}));
    EXPECT_EQ(runWith(2, QStringLiteral("Крупный текст")).halfPoints, 32);
}

// LibreOffice's text export: UTF-8 with a byte order mark, each paragraph
// and each line break ended by a line feed.
std::string libreOfficeText(const fs::path& rtf, const testsupport::TempDir& folder)
{
    const std::string profile = "-env:UserInstallation=file://" + (folder.Path() / "profile").string();
    testsupport::RunOptions options;
    options.workingDirectory = folder.Path().string();
    options.timeoutSeconds = 300;
    const testsupport::RunResult run =
        testsupport::RunProgram("/usr/bin/soffice", {profile, "--headless", "--convert-to", "txt:Text (encoded):UTF8",
                                                     "--outdir", folder.Path().string(), rtf.string()},
                                options);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::string text = testsupport::FileBytes(fs::path(rtf).replace_extension(".txt"));
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) {
        text.erase(0, 3);
    }
    return text;
}

// LibreOffice's text export shows each list item's mark, indented by its level.
TEST(RtfRoundTrip, LibreOfficeReadsTheSameTextAndListsFromWhatWeWrite)
{
    testsupport::TempDir folder;
    const fs::path rtf = folder.File("ours.rtf");
    const QByteArray bytes = WriteRtf(formattedDocument());
    testsupport::WriteFileBytes(rtf, bytes.toStdString());

    QString expected = formattedDocument().PlainText() + QLatin1Char('\n');
    expected.replace(QStringLiteral("\nОператор\nпринимает заказ\nКладовщик\nтретий\n"),
                     QStringLiteral("\n    • Оператор\n        a) принимает заказ\n    • Кладовщик\n    3. третий\n"));
    EXPECT_EQ(libreOfficeText(rtf, folder), expected.toStdString());
}

} // namespace
} // namespace richtext
