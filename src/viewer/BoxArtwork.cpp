#include "viewer/PageArtwork.h"

#include <QPainter>

namespace viewer {

namespace {

struct Box {
    QRectF rect; // inches, y up
    QString text;
};

double cell(const visio::Shape& shape, const char* name, double otherwise)
{
    try {
        return shape.Cells(name).ResultIU();
    } catch (const std::exception&) {
        return otherwise;
    }
}

class BoxArtwork : public PageArtwork {
public:
    explicit BoxArtwork(const visio::Page& page)
    {
        const visio::Shape sheet = page.PageSheet();
        size_ = QSizeF(cell(sheet, "PageWidth", 8.27), cell(sheet, "PageHeight", 11.69));
        add(page.GetShapes(), 0, QPointF());
    }
    QSizeF PageSize() const override { return size_; }
    const PageHits& Hits() const override { return hits_; }
    void Paint(QPainter& painter, double scale, const QRectF&) const override
    {
        painter.setPen(QPen(Qt::black, 1));
        for (const Box& box : boxes_) {
            const QRectF pixels(box.rect.left() * scale, (size_.height() - box.rect.bottom()) * scale,
                                box.rect.width() * scale, box.rect.height() * scale);
            painter.drawRect(pixels);
            painter.drawText(pixels, Qt::AlignCenter | Qt::TextWordWrap, box.text);
        }
    }

private:
    void add(const visio::Shapes& shapes, int parent, QPointF offset)
    {
        for (int index = 1; index <= shapes.Count(); ++index) {
            const visio::Shape shape = shapes.Item(index);
            const double width = cell(shape, "Width", 0);
            const double height = cell(shape, "Height", 0);
            const QPointF corner = offset + QPointF(cell(shape, "PinX", 0) - cell(shape, "LocPinX", width / 2),
                                                    cell(shape, "PinY", 0) - cell(shape, "LocPinY", height / 2));
            const QRectF rect(corner, QSizeF(width, height));
            boxes_.push_back({rect, QString::fromStdString(shape.ShownText())});
            ShapeArea area;
            area.id = shape.ID();
            area.parent = parent;
            area.fill.addRect(rect);
            area.bounds = rect;
            hits_.Add(area);
            add(shape.GetShapes(), shape.ID(), corner);
        }
    }

    QSizeF size_;
    std::vector<Box> boxes_;
    PageHits hits_;
};

} // namespace

std::shared_ptr<const PageArtwork> MakePageArtwork(const visio::Page& page)
{
    return std::make_shared<BoxArtwork>(page);
}

} // namespace viewer
