#include "platform/render/SvgWriter.h"

#include <cmath>
#include <cstdio>
#include <sstream>

#include <QBuffer>
#include <QLinearGradient>
#include <QRadialGradient>
#include <QTextLine>

#include "platform/render/PageScene.h"
#include "platform/render/Paints.h"

namespace render {

namespace {

constexpr double kPointsPerInch = 72;

std::string num(double v) {
    if (std::abs(v) < 5e-5)
        return "0";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4f", v);
    std::string s(buf);
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.')
        s.pop_back();
    return s;
}

std::string escaped(const QString& text) {
    std::string out;
    for (char c : text.toStdString()) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string colorText(const QColor& c) { return c.name(QColor::HexRgb).toStdString(); }

std::string matrixOf(const QTransform& t) {
    return "matrix(" + num(t.m11()) + " " + num(t.m12()) + " " + num(t.m21()) + " " + num(t.m22()) + " " +
           num(t.dx()) + " " + num(t.dy()) + ")";
}

std::string pathData(const QPainterPath& path) {
    std::string d;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isMoveTo()) {
            d += "M" + num(e.x) + " " + num(e.y);
        } else if (e.isLineTo()) {
            d += "L" + num(e.x) + " " + num(e.y);
        } else if (e.isCurveTo()) {
            const QPainterPath::Element c2 = path.elementAt(i + 1), to = path.elementAt(i + 2);
            d += "C" + num(e.x) + " " + num(e.y) + " " + num(c2.x) + " " + num(c2.y) + " " + num(to.x) + " " + num(to.y);
            i += 2;
        }
    }
    return d;
}

class Writer {
public:
    explicit Writer(const SceneDrawing& scene) : scene_(scene) {
        const double h = scene.pageSize.height();
        const double s = scene.paperScale * kPointsPerInch;
        toSvg_ = QTransform(s, 0, 0, -s, 0, h * s);
    }

    std::string document() {
        for (std::size_t i = 0; i < scene_.shapes.size(); ++i)
            if (scene_.shapes[i].parent < 0)
                shape(static_cast<int>(i), 1);
        const double unit = scene_.pageUnit == "mm" ? 25.4 : scene_.pageUnit == "cm" ? 2.54 : 1;
        const QSizeF paper = scene_.pageSize * scene_.paperScale;
        std::ostringstream out;
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            << "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\""
            << num(paper.width() * unit) << scene_.pageUnit << "\" height=\""
            << num(paper.height() * unit) << scene_.pageUnit << "\" viewBox=\"0 0 "
            << num(paper.width() * kPointsPerInch) << " " << num(paper.height() * kPointsPerInch)
            << "\">\n";
        if (!defs_.empty())
            out << "<defs>\n" << defs_ << "</defs>\n";
        out << body_ << "</svg>\n";
        return out.str();
    }

private:
    std::string idOf(const SceneShape& s) const {
        return s.background ? "backpage" + std::to_string(s.backgroundPageId) + "-shape" + std::to_string(s.id)
                            : "shape" + std::to_string(s.id);
    }

    void shape(int index, int depth) {
        const SceneShape& s = scene_.shapes[static_cast<std::size_t>(index)];
        const std::string indent(static_cast<std::size_t>(depth), ' ');
        body_ += indent + "<g id=\"" + idOf(s) + "\">\n";
        const int drawn = scene_.drawnOf[static_cast<std::size_t>(index)];
        const bool inFront = scene_.inFront[static_cast<std::size_t>(index)];
        if (drawn >= 0 && !inFront)
            own(scene_.drawn[static_cast<std::size_t>(drawn)], indent + " ");
        for (int member : scene_.members[static_cast<std::size_t>(index)])
            shape(member, depth + 1);
        if (drawn >= 0 && inFront)
            own(scene_.drawn[static_cast<std::size_t>(drawn)], indent + " ");
        body_ += indent + "</g>\n";
    }

    std::string newId(const char* kind) { return kind + std::to_string(++ids_); }

    // A paint for fill or stroke: a colour with its opacity, or a gradient.
    std::string paint(const char* what, const QBrush& brush, const QTransform& toSvg) {
        if (const QGradient* g = brush.gradient()) {
            const std::string id = newId("gradient");
            std::string stops;
            for (const QGradientStop& stop : g->stops())
                stops += "  <stop offset=\"" + num(stop.first) + "\" stop-color=\"" + colorText(stop.second) +
                         "\" stop-opacity=\"" + num(stop.second.alphaF()) + "\"/>\n";
            if (g->type() == QGradient::RadialGradient) {
                const auto* r = static_cast<const QRadialGradient*>(g);
                const QPointF c = toSvg.map(r->center());
                const double radius = r->radius() * std::sqrt(std::abs(toSvg.determinant()));
                defs_ += " <radialGradient id=\"" + id + "\" gradientUnits=\"userSpaceOnUse\" cx=\"" + num(c.x()) +
                         "\" cy=\"" + num(c.y()) + "\" r=\"" + num(radius) + "\">\n" + stops +
                         " </radialGradient>\n";
            } else {
                const auto* l = static_cast<const QLinearGradient*>(g);
                const QPointF a = toSvg.map(l->start()), b = toSvg.map(l->finalStop());
                defs_ += " <linearGradient id=\"" + id + "\" gradientUnits=\"userSpaceOnUse\" x1=\"" + num(a.x()) +
                         "\" y1=\"" + num(a.y()) + "\" x2=\"" + num(b.x()) + "\" y2=\"" + num(b.y()) + "\">\n" +
                         stops + " </linearGradient>\n";
            }
            return std::string(what) + "=\"url(#" + id + ")\"";
        }
        std::string out = std::string(what) + "=\"" + colorText(brush.color()) + "\"";
        if (brush.color().alpha() < 255)
            out += " " + std::string(what) + "-opacity=\"" + num(brush.color().alphaF()) + "\"";
        return out;
    }

    std::string strokeOf(const QPen& pen, const QTransform& toSvg) {
        const double width = pen.widthF() * std::sqrt(std::abs(toSvg.determinant()));
        std::string out = paint("stroke", pen.brush(), toSvg) + " stroke-width=\"" + num(width) + "\"";
        out += pen.capStyle() == Qt::RoundCap    ? " stroke-linecap=\"round\""
               : pen.capStyle() == Qt::SquareCap ? " stroke-linecap=\"square\""
                                                 : " stroke-linecap=\"butt\"";
        out += pen.joinStyle() == Qt::RoundJoin ? " stroke-linejoin=\"round\"" : " stroke-miterlimit=\"3\"";
        if (pen.style() == Qt::CustomDashLine) {
            std::string dashes;
            for (qreal d : pen.dashPattern())
                dashes += (dashes.empty() ? "" : ",") + num(d * width);
            out += " stroke-dasharray=\"" + dashes + "\"";
        }
        return out;
    }

    void own(const DrawnShape& d, const std::string& indent) {
        const QTransform toSvg = d.toPage * toSvg_;
        if (d.drawGeometry) {
            if (d.shadow.visible) {
                const QTransform shadowSvg = d.toPage * QTransform::fromTranslate(d.shadow.offset.x(), d.shadow.offset.y()) * toSvg_;
                if (d.fill.visible && !d.fillPath.isEmpty())
                    body_ += indent + "<path d=\"" + pathData(shadowSvg.map(d.fillPath)) + "\" fill-rule=\"evenodd\" " +
                             paint("fill", QBrush(d.shadow.color), toSvg) + "/>\n";
            }
            if (d.fill.visible && !d.fillPath.isEmpty())
                fill(d, toSvg, indent);
            if (d.picture)
                picture(*d.picture, toSvg, indent);
            if (d.line.visible)
                line(d, toSvg, indent);
        }
        if (d.text)
            text(*d.text, toSvg, indent);
    }

    void fill(const DrawnShape& d, const QTransform& toSvg, const std::string& indent) {
        const FillPaint p = fillPaintOf(d.fill, d.fillPath.boundingRect(), d.paperScale);
        const std::string area = pathData(toSvg.map(d.fillPath));
        body_ += indent + "<path d=\"" + area + "\" fill-rule=\"evenodd\" " + paint("fill", p.brush, toSvg) + "/>\n";
        if (p.marks.isEmpty())
            return;
        const std::string clip = newId("clip");
        defs_ += " <clipPath id=\"" + clip + "\"><path d=\"" + area + "\" clip-rule=\"evenodd\"/></clipPath>\n";
        body_ += indent + "<path d=\"" + pathData(toSvg.map(p.marks)) + "\" clip-path=\"url(#" + clip + ")\" " +
                 paint("fill", QBrush(p.markColor), toSvg) + "/>\n";
    }

    void line(const DrawnShape& d, const QTransform& toSvg, const std::string& indent) {
        const QPen pen = penOf(d.line, d.linePath.boundingRect());
        if (!d.linePath.isEmpty())
            body_ += indent + "<path d=\"" + pathData(toSvg.map(d.linePath)) + "\" fill=\"none\" " +
                     strokeOf(pen, toSvg) + "/>\n";
        QPen headPen(pen.brush(), pen.widthF(), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        for (const Arrowhead& head : d.arrowheads) {
            const std::string path = pathData(toSvg.map(head.path));
            body_ += indent + "<path d=\"" + path + "\" " +
                     (head.filled ? paint("fill", pen.brush(), toSvg) : "fill=\"none\" " + strokeOf(headPen, toSvg)) +
                     "/>\n";
        }
    }

    void picture(const Picture& pic, const QTransform& toSvg, const std::string& indent) {
        const QRectF& r = pic.rect;
        if (pic.image.isNull()) {
            QPainterPath frame;
            frame.addRect(r);
            frame.moveTo(r.topLeft());
            frame.lineTo(r.bottomRight());
            frame.moveTo(r.bottomLeft());
            frame.lineTo(r.topRight());
            const QPointF c = toSvg.map(r.center());
            body_ += indent + "<path d=\"" + pathData(toSvg.map(frame)) + "\" fill=\"none\" stroke=\"#808080\"/>\n";
            body_ += indent + "<text x=\"" + num(c.x()) + "\" y=\"" + num(c.y()) +
                     "\" text-anchor=\"middle\" font-family=\"Liberation Sans\" font-size=\"8\">" + escaped(pic.label) +
                     "</text>\n";
            return;
        }
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        pic.image.save(&buffer, "PNG");
        const QTransform place = QTransform(r.width() / pic.image.width(), 0, 0, -r.height() / pic.image.height(),
                                            r.left(), r.top() + r.height()) * toSvg;
        body_ += indent + "<image width=\"" + std::to_string(pic.image.width()) + "\" height=\"" +
                 std::to_string(pic.image.height()) + "\" transform=\"" + matrixOf(place) +
                 "\" preserveAspectRatio=\"none\" xlink:href=\"data:image/png;base64," + png.toBase64().toStdString() +
                 "\"/>\n";
    }

    std::string fontAttributes(const QTextCharFormat& f) const {
        const QFont font = f.font();
        std::string out = "font-family=\"" + escaped(font.family()) + "\" font-size=\"" + num(font.pointSizeF()) + "\"";
        if (font.bold())
            out += " font-weight=\"bold\"";
        if (font.italic())
            out += " font-style=\"italic\"";
        if (font.underline() || font.strikeOut())
            out += std::string(" text-decoration=\"") + (font.underline() ? "underline" : "") +
                   (font.underline() && font.strikeOut() ? " " : "") + (font.strikeOut() ? "line-through" : "") + "\"";
        const QColor color = f.foreground().color();
        out += " fill=\"" + colorText(color) + "\"";
        if (color.alpha() < 255)
            out += " fill-opacity=\"" + num(color.alphaF()) + "\"";
        return out;
    }

    void text(const TextDrawing& t, const QTransform& toSvg, const std::string& indent) {
        body_ += indent + "<g transform=\"" + matrixOf(t.toShape * toSvg) + "\">\n";
        if (t.background && !t.inkRect.isEmpty()) {
            const QRectF& r = t.inkRect;
            body_ += indent + " <rect x=\"" + num(r.x()) + "\" y=\"" + num(r.y()) + "\" width=\"" + num(r.width()) +
                     "\" height=\"" + num(r.height()) + "\" " + paint("fill", QBrush(*t.background), toSvg) + "/>\n";
        }
        for (const auto& layout : t.paragraphs) {
            const QString& all = layout->text();
            for (int i = 0; i < layout->lineCount(); ++i) {
                const QTextLine line = layout->lineAt(i);
                const double baseline = line.y() + line.ascent();
                for (const QTextLayout::FormatRange& range : layout->formats()) {
                    const int from = std::max(range.start, line.textStart());
                    const int to = std::min(range.start + range.length, line.textStart() + line.textLength());
                    QString piece = all.mid(from, to - from).remove(QChar(0x200B));
                    while (!piece.isEmpty() && piece.back().isSpace() && to == line.textStart() + line.textLength())
                        piece.chop(1);
                    if (piece.isEmpty())
                        continue;
                    body_ += indent + " <text xml:space=\"preserve\" x=\"" + num(line.cursorToX(from)) + "\" y=\"" +
                             num(baseline) + "\" " + fontAttributes(range.format) + ">" + escaped(piece) + "</text>\n";
                }
            }
        }
        body_ += indent + "</g>\n";
    }

    const SceneDrawing& scene_;
    QTransform toSvg_;
    std::string defs_, body_;
    int ids_ = 0;
};

} // namespace

std::string svgOf(const SceneDrawing& scene) { return Writer(scene).document(); }

std::string PageScene::toSvg() const { return drawing_ ? svgOf(*drawing_) : svgOf(SceneDrawing()); }

} // namespace render
