#include "platform/render/ScenePainter.h"

#include <QFont>

#include <algorithm>
#include <cmath>

#include "platform/render/Paints.h"

namespace render {

namespace {

void paintShadow(QPainter& painter, const DrawnShape& d, const QTransform& pageToDevice) {
    painter.setTransform(d.toPage * QTransform::fromTranslate(d.shadow.offset.x(), d.shadow.offset.y()) *
                         pageToDevice);
    if (d.fill.visible && !d.fillPath.isEmpty())
        painter.fillPath(d.fillPath, d.shadow.color);
    if (d.line.visible && !d.linePath.isEmpty()) {
        QPen pen = penOf(d.line, d.linePath.boundingRect());
        pen.setBrush(d.shadow.color);
        painter.strokePath(d.linePath, pen);
    }
}

void paintFill(QPainter& painter, const DrawnShape& d) {
    const FillPaint paint = fillPaintOf(d.fill, d.fillPath.boundingRect(), d.paperScale);
    painter.fillPath(d.fillPath, paint.brush);
    if (!paint.marks.isEmpty()) {
        painter.save();
        painter.setClipPath(d.fillPath, Qt::IntersectClip);
        painter.fillPath(paint.marks, paint.markColor);
        painter.restore();
    }
}

void paintPicture(QPainter& painter, const Picture& picture, const QTransform& toDevice) {
    const QRectF& r = picture.rect;
    if (!picture.image.isNull()) {
        // Image rows run down; the shape's y runs up.
        painter.setTransform(QTransform(r.width() / picture.image.width(), 0, 0,
                                        -r.height() / picture.image.height(), r.left(), r.top() + r.height()) *
                             toDevice);
        painter.drawImage(QPointF(0, 0), picture.image);
        return;
    }
    painter.setTransform(toDevice);
    QPen frame(QColor(128, 128, 128), 1.0 / 72);
    painter.setPen(frame);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(r);
    painter.drawLine(r.topLeft(), r.bottomRight());
    painter.drawLine(r.bottomLeft(), r.topRight());
    // The label reads upright in the frame's middle.
    painter.setTransform(QTransform(1.0 / 72, 0, 0, -1.0 / 72, r.center().x(), r.center().y()) * toDevice);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSizeF(8);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QRectF box(-r.width() * 36, -r.height() * 36, r.width() * 72, r.height() * 72);
    painter.drawText(box, Qt::AlignCenter | Qt::TextWordWrap, picture.label);
}

// A line no wider than a device pixel is drawn as a pixel wide line of the
// colour thinned in proportion: as it looks when drawn exactly, and many times
// faster to draw.
QPen devicePen(QPen pen, const QTransform& toDevice) {
    const double scale = std::sqrt(std::abs(toDevice.determinant()));
    const double width = pen.widthF() * scale;
    if (width > 1.0 + 1e-6 || pen.brush().gradient())
        return pen;
    QColor color = pen.color();
    color.setAlphaF(static_cast<float>(color.alphaF() * std::max(width, 0.25)));
    pen.setColor(color);
    pen.setCosmetic(true);
    pen.setWidthF(1);
    return pen;
}

void paintLine(QPainter& painter, const DrawnShape& d, const QTransform& toDevice) {
    const QPen pen = devicePen(penOf(d.line, d.linePath.boundingRect()), toDevice);
    painter.strokePath(d.linePath, pen);
    QPen headPen = pen;
    headPen.setDashPattern(QList<qreal>());
    headPen.setStyle(Qt::SolidLine);
    headPen.setCapStyle(Qt::RoundCap);
    headPen.setJoinStyle(Qt::RoundJoin);
    for (const Arrowhead& head : d.arrowheads) {
        if (head.filled)
            painter.fillPath(head.path, penOf(d.line, d.linePath.boundingRect()).brush());
        else
            painter.strokePath(head.path, headPen);
    }
}

void paintText(QPainter& painter, const TextDrawing& text, const QTransform& toDevice) {
    painter.setTransform(text.toShape * toDevice);
    if (text.background && !text.inkRect.isEmpty())
        painter.fillRect(text.inkRect, *text.background);
    for (const auto& layout : text.paragraphs)
        layout->draw(&painter, QPointF(0, 0));
}

} // namespace

void paintShape(QPainter& painter, const DrawnShape& d, const QTransform& pageToDevice) {
    const QTransform toDevice = d.toPage * pageToDevice;
    if (d.drawGeometry) {
        if (d.shadow.visible)
            paintShadow(painter, d, pageToDevice);
        painter.setTransform(toDevice);
        if (d.fill.visible && !d.fillPath.isEmpty())
            paintFill(painter, d);
        if (d.picture)
            paintPicture(painter, *d.picture, toDevice);
        painter.setTransform(toDevice);
        if (d.line.visible && (!d.linePath.isEmpty() || !d.arrowheads.empty()))
            paintLine(painter, d, toDevice);
    }
    if (d.text)
        paintText(painter, *d.text, toDevice);
}

} // namespace render
