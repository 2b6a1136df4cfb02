// Documents that LibreOffice Writer and Microsoft Word wrote, through a text
// pane and back: what each keeps, and that LibreOffice lays out what we save
// as it laid out the original.

#include <gtest/gtest.h>

#include <QFont>
#include <QRegularExpression>
#include <QSet>
#include <QTextDocument>

#include <filesystem>
#include <cmath>
#include <map>
#include <optional>

#include "platform/richtext/ListNumbers.h"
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

// Written by Writer from writer-regulation.fodt, directly and by way of
// Word's format, and by Word (see PROVENANCE.md).
const char* const kFixtureNames[] = {"writer-regulation.rtf", "writer-regulation-via-docx.rtf", "word-lists.rtf"};

RichDocument readFixture(const std::string& name)
{
    return ReadRtf(QByteArray::fromStdString(testsupport::FileBytes(kFixtures + name)));
}

// Into a pane with a font of its own, as command 3 shows it, and saved.
QByteArray throughAPane(const RichDocument& document)
{
    QTextDocument pane;
    pane.setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    ToTextDocument(document, pane);
    return WriteRtf(FromTextDocument(pane));
}

QString textOf(const Paragraph& paragraph)
{
    QString text;
    for (const TextRun& run : paragraph.runs) {
        text += run.text;
    }
    return text;
}

TEST(RtfFixtures, EachComesBackFromAPaneAsItWasRead)
{
    for (const char* name : kFixtureNames) {
        const RichDocument original = readFixture(name);
        EXPECT_EQ(ReadRtf(throughAPane(original)), original) << name;
    }
}

// What a paragraph of a fixture has after a pane and a save: its first
// run's font and size, its spacing and indents (twips), and its list mark.
struct Kept {
    const char* fixture;
    const char* start;
    const char* family;
    int halfPoints;
    Alignment alignment;
    int spaceBefore;
    int spaceAfter;
    LineSpacing line;
    int leftIndent;
    int rightIndent;
    int firstLineIndent;
    const char* mark;
};

TEST(RtfFixtures, WhatEachKeeps)
{
    const LineSpacing single;
    const LineSpacing bodyLines{LineRule::Multiple, 276}; // 115 %
    const LineSpacing noteLines{LineRule::Multiple, 360}; // 150 %
    const LineSpacing exactly{LineRule::Exactly, 283};    // 0.5 cm
    const Alignment left = Alignment::Left;
    const Kept regulation[] = {
        {"", "УТВЕРЖДАЮ", "Liberation Sans", 20, Alignment::Right, 0, 240, single, 0, 0, 0, ""},
        {"", "Регламент приёма", "Liberation Sans", 32, Alignment::Center, 0, 240, single, 0, 0, 0, ""},
        {"", "1. Общие", "Liberation Sans", 28, left, 240, 120, single, 0, 0, 0, ""},
        {"", "Настоящий", "Liberation Serif", 24, Alignment::Justify, 0, 120, bodyLines, 0, 0, 709, ""},
        {"", "Оператор отдела", "Liberation Serif", 24, left, 0, 60, single, 720, 0, -360, "\u2022"},
        {"", "старший", "Liberation Serif", 24, left, 0, 60, single, 1080, 0, -360, "\u25E6"},
        {"", "Бухгалтер.", "Liberation Serif", 24, left, 0, 60, single, 720, 0, -360, "\u2022"},
        {"", "Оператор принимает", "Liberation Serif", 24, left, 0, 60, single, 720, 0, -360, "1."},
        {"", "ИНН", "Liberation Serif", 24, left, 0, 60, single, 1080, 0, -360, "b)"},
        {"", "Бухгалтер выставляет", "Liberation Serif", 24, left, 0, 60, single, 720, 0, -360, "3."},
        {"", "Примечание", "Liberation Serif", 22, Alignment::Justify, 120, 120, noteLines, 1134, 567, -567, ""},
        {"", "ORDER", "Liberation Mono", 20, left, 0, 120, exactly, 567, 0, 0, ""},
    };
    std::vector<Kept> cases;
    for (const char* fixture : {"writer-regulation.rtf", "writer-regulation-via-docx.rtf"}) {
        for (Kept kept : regulation) {
            kept.fixture = fixture;
            cases.push_back(kept);
        }
    }
    const char* word = "word-lists.rtf";
    const Kept fromWord[] = {
        {word, "A short", "Times New Roman", 24, left, 0, 0, single, 0, 0, 0, ""},
        {word, "one", "Times New Roman", 24, left, 0, 0, single, 720, 0, -360, "1."},
        {word, "three", "Times New Roman", 24, left, 0, 0, single, 720, 0, -360, "3."},
        {word, "first", "Times New Roman", 24, left, 0, 0, single, 720, 0, -360, "\u2013"},
        // The second level of the first list, whose pattern shows its own number.
        {word, "a", "Times New Roman", 24, left, 0, 0, single, 1080, 0, -360, "1."},
        {word, "aa", "Times New Roman", 24, left, 0, 0, single, 1440, 0, -360, "-"},
        {word, "c", "Times New Roman", 24, left, 0, 0, single, 1080, 0, -360, "3."},
    };
    cases.insert(cases.end(), std::begin(fromWord), std::end(fromWord));

    std::map<std::string, RichDocument> saved;
    for (const char* name : kFixtureNames) {
        saved[name] = ReadRtf(throughAPane(readFixture(name)));
    }
    for (const Kept& kept : cases) {
        const RichDocument& document = saved[kept.fixture];
        ListCounter counter;
        const Paragraph* found = nullptr;
        QString mark;
        for (const Paragraph& paragraph : document.paragraphs) {
            const QString itsMark = counter.Next(document, paragraph);
            if (!found && textOf(paragraph).startsWith(QString::fromUtf8(kept.start))) {
                found = &paragraph;
                mark = itsMark;
            }
        }
        const std::string what = std::string(kept.fixture) + ": " + kept.start;
        ASSERT_NE(found, nullptr) << what;
        ASSERT_FALSE(found->runs.empty()) << what;
        EXPECT_EQ(found->runs[0].format.fontFamily, QString::fromUtf8(kept.family)) << what;
        EXPECT_EQ(found->runs[0].format.halfPoints, kept.halfPoints) << what;
        EXPECT_EQ(found->format.alignment, kept.alignment) << what;
        EXPECT_EQ(found->format.spaceBefore, kept.spaceBefore) << what;
        EXPECT_EQ(found->format.spaceAfter, kept.spaceAfter) << what;
        EXPECT_EQ(found->format.lineSpacing, kept.line) << what;
        EXPECT_EQ(found->format.leftIndent, kept.leftIndent) << what;
        EXPECT_EQ(found->format.rightIndent, kept.rightIndent) << what;
        EXPECT_EQ(found->format.firstLineIndent, kept.firstLineIndent) << what;
        EXPECT_EQ(mark, QString::fromUtf8(kept.mark)) << what;
    }
}

TEST(RtfFixtures, TheRegulationKeepsItsPageTabsAndMarkedText)
{
    for (const char* name : {"writer-regulation.rtf", "writer-regulation-via-docx.rtf"}) {
        const RichDocument document = ReadRtf(throughAPane(readFixture(name)));
        // A4 with margins of 3, 1.5, 2 and 2 cm.
        EXPECT_EQ(document.page, (PageSetup{11906, 16838, 1701, 850, 1134, 1134})) << name;
        std::map<QString, TextFormat> runs;
        for (const Paragraph& paragraph : document.paragraphs) {
            for (const TextRun& run : paragraph.runs) {
                runs.try_emplace(run.text, run.format);
            }
            if (textOf(paragraph).startsWith(QStringLiteral("Должность"))) {
                // Writer's dot leader is no part of a stop.
                const std::vector<TabStop> tabs = {{2835, TabKind::Left}, {5386, TabKind::Center},
                                                   {7370, TabKind::Decimal}, {9354, TabKind::Right}};
                EXPECT_EQ(paragraph.format.tabs, tabs) << name;
            }
        }
        EXPECT_TRUE(runs[QStringLiteral("пять")].strike) << name;
        EXPECT_EQ(runs[QStringLiteral("три рабочих дня")].highlight, (Rgb{255, 255, 0})) << name;
        EXPECT_TRUE(runs[QStringLiteral("Важно:")].bold) << name;
        // Both "2"s: the first raised (м²), the second lowered (H₂O).
        EXPECT_EQ(runs[QStringLiteral("2")].position, VerticalPosition::Superscript) << name;
    }
}

// A word of a PDF page as `pdftotext -bbox` finds it: its box is as tall as
// its font is large.
struct PdfWord {
    QString text;
    double x;
    double y;
    double height;
};

struct PdfLayout {
    QStringList pages; // "width x height" in points
    std::vector<PdfWord> words;
    QSet<QString> fonts; // as pdffonts names them, without the subset's prefix
};

std::string runTool(const std::string& program, const std::vector<std::string>& args)
{
    const testsupport::RunResult run = testsupport::RunProgram(program, args);
    EXPECT_EQ(run.exitCode, 0) << program << ": " << run.err;
    return run.out;
}

PdfLayout layoutOf(const fs::path& pdf)
{
    PdfLayout layout;
    const QString boxes = QString::fromStdString(runTool("/usr/bin/pdftotext", {"-bbox", pdf.string(), "-"}));
    static const QRegularExpression page(QStringLiteral(R"re(<page width="([\d.]+)" height="([\d.]+)")re"));
    for (const QRegularExpressionMatch& match : page.globalMatch(boxes)) {
        layout.pages.append(match.captured(1) + QStringLiteral(" x ") + match.captured(2));
    }
    static const QRegularExpression word(
        QStringLiteral(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="[\d.]+" yMax="([\d.]+)">([^<]*)</word>)re"));
    for (const QRegularExpressionMatch& match : word.globalMatch(boxes)) {
        layout.words.push_back(PdfWord{match.captured(4), match.captured(1).toDouble(), match.captured(2).toDouble(),
                                       match.captured(3).toDouble() - match.captured(2).toDouble()});
    }
    const QStringList fontLines = QString::fromStdString(runTool("/usr/bin/pdffonts", {pdf.string()})).split('\n');
    for (qsizetype i = 2; i < fontLines.size(); ++i) {
        const QString name = fontLines[i].section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
        if (!name.isEmpty()) {
            layout.fonts.insert(name.section(QLatin1Char('+'), -1));
        }
    }
    return layout;
}

// Both files to PDF in one run of LibreOffice.
std::pair<PdfLayout, PdfLayout> layoutsOf(const fs::path& original, const fs::path& ours, const fs::path& folder)
{
    const std::string profile = "-env:UserInstallation=file://" + (folder / "profile").string();
    testsupport::RunOptions options;
    options.timeoutSeconds = 300;
    const testsupport::RunResult run = testsupport::RunProgram(
        "/usr/bin/soffice",
        {profile, "--headless", "--convert-to", "pdf", "--outdir", (folder / "pdf").string(), original.string(), ours.string()},
        options);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const auto pdfOf = [&](const fs::path& file) { return folder / "pdf" / file.filename().replace_extension(".pdf"); };
    return {layoutOf(pdfOf(original)), layoutOf(pdfOf(ours))};
}

// Each word of the original stands in what we saved, at the same place
// within a point and a half (Writer's centimetres become whole twips in
// RTF) and in a box of the same height, so in a font of the same size; list
// marks are words too. The fonts are the original's, but for Writer's
// OpenSymbol: we name no font for a list's mark, and LibreOffice takes the
// paragraph's.
TEST(RtfFixtures, LibreOfficeLaysOutWhatWeSaveAsTheOriginal)
{
    const std::pair<const char*, const char*> cases[] = {
        {"writer-regulation.rtf", "writer-regulation.fodt"},
        {"writer-regulation-via-docx.rtf", "writer-regulation.fodt"},
        {"word-lists.rtf", "word-lists.rtf"},
    };
    for (const auto& [fixture, original] : cases) {
        testsupport::TempDir folder;
        const fs::path ours = folder.File("ours.rtf");
        testsupport::WriteFileBytes(ours, throughAPane(readFixture(fixture)).toStdString());
        fs::create_directories(folder.File("original"));
        const fs::path originalCopy = folder.File("original") / original;
        fs::copy_file(kFixtures + original, originalCopy);
        const auto [expected, actual] = layoutsOf(originalCopy, ours, folder.Path());

        EXPECT_EQ(actual.pages, expected.pages) << fixture;
        ASSERT_EQ(actual.words.size(), expected.words.size()) << fixture;
        std::vector<bool> matched(actual.words.size(), false);
        for (const PdfWord& word : expected.words) {
            std::optional<std::size_t> nearest;
            double distance = 0;
            for (std::size_t i = 0; i < actual.words.size(); ++i) {
                const double d = std::abs(actual.words[i].x - word.x) + std::abs(actual.words[i].y - word.y);
                if (!matched[i] && actual.words[i].text == word.text && (!nearest || d < distance)) {
                    nearest = i;
                    distance = d;
                }
            }
            const std::string what = std::string(fixture) + ": " + word.text.toStdString();
            ASSERT_TRUE(nearest) << what;
            matched[*nearest] = true;
            const PdfWord& found = actual.words[*nearest];
            EXPECT_NEAR(found.x, word.x, 1.5) << what;
            EXPECT_NEAR(found.y, word.y, 1.5) << what;
            EXPECT_NEAR(found.height, word.height, 0.1) << what;
        }
        QSet<QString> fonts = expected.fonts;
        fonts.remove(QStringLiteral("OpenSymbol"));
        EXPECT_EQ(actual.fonts, fonts) << fixture;
    }
}

} // namespace
} // namespace richtext
