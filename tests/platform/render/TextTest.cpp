// Text laid out in its block: words wrapped within the block (and after any
// hyphen, as Visio breaks them), paragraphs aligned and placed, fields shown
// with their values.

#include <gtest/gtest.h>

#include <QTextLayout>

#include "RenderFixtures.h"
#include "platform/render/ShapeCells.h"
#include "platform/render/TextLayout.h"

// Lines in the tests' messages read as text.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

using rendertest::openDrawing;
using rendertest::pageOf;
using rendertest::renderSample;

struct Laid {
    std::shared_ptr<const render::TextDrawing> text;
    std::vector<QString> lines;      // the text of each line, in order
    std::vector<QRectF> rects;       // where each line is drawn, text coordinates
};

Laid layOut(const visio::Shape& shape, const render::DrawingContext& context)
{
    const render::ShapeCells cells(shape, context);
    Laid laid;
    laid.text = render::layoutText(cells, QSizeF(shape.Cells("Width").ResultIU(), shape.Cells("Height").ResultIU()),
                                   false, false);
    if (!laid.text)
        return laid;
    for (const auto& layout : laid.text->paragraphs) {
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            laid.lines.push_back(
                layout->text().mid(line.textStart(), line.textLength()).remove(QChar(0x200B)).trimmed());
            laid.rects.push_back(line.naturalTextRect());
        }
    }
    return laid;
}

class TextLayout : public ::testing::Test {
protected:
    void SetUp() override
    {
        app = openDrawing(renderSample(rendertest::kFeatures));
        context.document = app->ActiveDocument();
    }
    Laid shape(int page, int id) { return layOut(pageOf(*app, page).ShapeByID(id), context); }

    std::unique_ptr<visio::Application> app;
    render::DrawingContext context;
};

TEST_F(TextLayout, WordsWrapWithinTheBlockAndAfterHyphens)
{
    const struct {
        int page, id;
        std::vector<QString> lines;
    } cases[] = {
        {5, 1, {"text-plain-singleline"}},
        {5, 2, {"text-multiline", "Line 2", "Line 3"}},
        {1, 2, {"shape-rounded-", "rectangle"}},
        // Visio breaks after a hyphen even before a number.
        {5, 9, {"text-size-", "24pt"}},
        {5, 10, {"text-", "size-", "36pt"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shape(c.page, c.id).lines, c.lines) << "shape " << c.id << " of page " << c.page;

    // A block of no width holds a character to a line (a ligature's two).
    const Laid narrow = shape(5, 18);
    EXPECT_GE(narrow.lines.size(), 17u);
    for (const QString& line : narrow.lines)
        EXPECT_LE(line.size(), 2) << line.toStdString();
}

TEST_F(TextLayout, ParagraphsAlignAsTheirRowsSay)
{
    const Laid left = shape(5, 21), center = shape(5, 22), right = shape(5, 23);
    const double width = left.text->blockRect.width();
    ASSERT_EQ(left.rects.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(left.rects[i].left(), 0, 0.5) << left.lines[i].toStdString();
        EXPECT_NEAR(center.rects[i].center().x(), width / 2, 0.5) << center.lines[i].toStdString();
        EXPECT_NEAR(right.rects[i].right(), width, 0.5) << right.lines[i].toStdString();
    }
    // Lines follow each other at 120 % of the 12 pt size, the three centred
    // in the block's height, each baseline three quarters down its line
    // (layouts keep positions to 1/64 point).
    const double lineHeight = 14.4, height = left.text->blockRect.height();
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(left.text->paragraphs[i]->lineAt(0).position().y() + left.text->paragraphs[i]->lineAt(0).ascent(),
                    (height - 3 * lineHeight) / 2 + lineHeight * (static_cast<double>(i) + 0.75), 0.05);
}

TEST_F(TextLayout, TheBlockStandsWhereItsCellsPutItAndReadsUnflipped)
{
    const visio::Shape rotated = pageOf(*app, 5).ShapeByID(16);   // TxtAngle 90 degrees, at the shape's origin
    const render::ShapeCells cells(rotated, context);
    const auto text = render::layoutText(cells, QSizeF(1.5, 0.585), false, false);
    ASSERT_TRUE(text);
    // Down the text's lines is to the right on the page when it is turned a quarter left.
    const QPointF down = text->toShape.map(QPointF(0, 1)) - text->toShape.map(QPointF(0, 0));
    EXPECT_GT(down.x(), 0);
    EXPECT_NEAR(down.y(), 0, 1e-9);
    const auto flipped = render::layoutText(cells, QSizeF(1.5, 0.585), true, false);
    const QPointF along = flipped->toShape.map(QPointF(1, 0)) - flipped->toShape.map(QPointF(0, 0));
    const QPointF alongFlipped = text->toShape.map(QPointF(1, 0)) - text->toShape.map(QPointF(0, 0));
    EXPECT_NEAR(along.x(), alongFlipped.x(), 1e-9) << "flipping mirrors where the block is, not how it reads";
    EXPECT_NEAR(along.y(), -alongFlipped.y(), 1e-9);
}

TEST(TextFields, FieldsShowTheirValues)
{
    auto app = openDrawing(std::string(KALEMAR_SOURCE_DIR) + "/examples/order-process.vsdx");
    render::DrawingContext context;
    context.document = app->ActiveDocument();
    visio::Shapes shapes = app->ActivePage().GetShapes();
    int withFields = 0;
    for (int i = 1; i <= shapes.Count(); ++i) {
        const visio::Shape shape = shapes.Item(i);
        QString shown;
        for (const QString& line : layOut(shape, context).lines)
            shown += (shown.isEmpty() ? "" : " ") + line;
        QString expected = QString::fromStdString(shape.ShownText()).simplified();
        EXPECT_EQ(shown.simplified(), expected) << shape.Name();
        if (shape.ShownText() != shape.Text())
            ++withFields;
    }
    EXPECT_GT(withFields, 0) << "the example's shapes show their data through fields";
}

} // namespace
