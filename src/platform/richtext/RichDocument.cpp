#include "platform/richtext/RichDocument.h"

namespace richtext {

namespace {

bool isReservedByTextDocument(char16_t unit)
{
    return (unit >= 0xFDD0 && unit <= 0xFDEF) || unit == 0xFFFE || unit == 0xFFFF || unit == 0xFFFC;
}

bool isDroppedControl(char16_t unit)
{
    return (unit < 0x20 && unit != u'\t') || unit == 0x7F;
}

void normalizeRuns(std::vector<TextRun>& runs)
{
    std::vector<TextRun> joined;
    for (TextRun& run : runs) {
        if (run.text.isEmpty()) {
            continue;
        }
        if (!joined.empty() && joined.back().format == run.format) {
            joined.back().text += run.text;
        } else {
            joined.push_back(std::move(run));
        }
    }
    runs = std::move(joined);
}

// Lists in order of first use, each once; a paragraph of a list that does
// not exist, or of a level beyond the last, is no list item.
void normalizeLists(RichDocument& document)
{
    std::vector<int> newIndex(document.lists.size(), -1);
    std::vector<ListDefinition> used;
    for (Paragraph& paragraph : document.paragraphs) {
        if (paragraph.list < 0 || static_cast<std::size_t>(paragraph.list) >= document.lists.size() ||
            paragraph.listLevel < 0 || paragraph.listLevel >= kListLevels) {
            paragraph.list = -1;
            paragraph.listLevel = 0;
            continue;
        }
        int& index = newIndex[static_cast<std::size_t>(paragraph.list)];
        if (index < 0) {
            index = static_cast<int>(used.size());
            used.push_back(document.lists[static_cast<std::size_t>(paragraph.list)]);
            used.back().levels.resize(kListLevels);
        }
        paragraph.list = index;
    }
    document.lists = std::move(used);
}

} // namespace

ListDefinition DefaultList()
{
    ListDefinition list;
    for (int level = 0; level < kListLevels; ++level) {
        ListLevel item;
        item.leftIndent = 720 + 360 * level;
        item.firstLineIndent = -360;
        list.levels.push_back(item);
    }
    return list;
}

QString RichDocument::PlainText() const
{
    QString text;
    for (std::size_t i = 0; i < paragraphs.size(); ++i) {
        if (i > 0) {
            text += QLatin1Char('\n');
        }
        for (const TextRun& run : paragraphs[i].runs) {
            text += run.text;
        }
    }
    text.replace(QChar(QChar::LineSeparator), QLatin1Char('\n'));
    return text;
}

void Normalize(RichDocument& document)
{
    if (document.paragraphs.empty()) {
        document.paragraphs.emplace_back();
    }
    for (Paragraph& paragraph : document.paragraphs) {
        normalizeRuns(paragraph.runs);
    }
    normalizeLists(document);
}

QString CleanText(const QString& text)
{
    QString clean;
    clean.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
            clean += text[i];
            clean += text[++i];
        } else if (QChar::isSurrogate(unit)) {
            clean += QChar(QChar::ReplacementCharacter);
        } else if (unit == QChar::ParagraphSeparator) {
            clean += QChar(QChar::LineSeparator);
        } else if (!isDroppedControl(unit) && !isReservedByTextDocument(unit)) {
            clean += text[i];
        }
    }
    return clean;
}

} // namespace richtext
