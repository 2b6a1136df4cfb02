#pragma once

// What a scene holds to draw its shapes: for each shape drawn, its paths in
// its own coordinates with the fill, line, shadow, arrowheads, picture and
// text that go with them, resolved once from the cells. Painting, SVG writing
// and hit testing read it; nothing here reads a cell.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <QTextLayout>

#include "platform/render/PageScene.h"

namespace render {

struct GradientStop {
    double position = 0;   // 0..1
    QColor color;
};

struct Gradient {
    bool radial = false;
    double angle = 0;      // radians, counterclockwise from the x axis, of a linear gradient
    QPointF focus{0.5, 0.5}; // centre of a radial one, as fractions of the box
    std::vector<GradientStop> stops;
};

struct FillStyle {
    bool visible = false;
    int pattern = 1;       // 1 solid; 2-24 Visio's hatches and dots in the foreground on the background
    QColor foreground, background;
    std::optional<Gradient> gradient;
};

struct LineStyle {
    bool visible = false;
    QColor color;
    double weight = 0;     // inches
    int pattern = 1;       // Visio's LinePattern
    int cap = 0;           // Visio's LineCap
    std::optional<Gradient> gradient;
};

struct ShadowStyle {
    bool visible = false;
    QColor color;
    QPointF offset;        // page inches, y up
};

// An arrowhead in the shape's own coordinates: filled with the line colour,
// or drawn as lines of the line's width.
struct Arrowhead {
    QPainterPath path;
    bool filled = false;
};

// A picture of a foreign shape, or a labelled frame for one we cannot draw.
struct Picture {
    QImage image;          // null: draw the frame with `label`
    QRectF rect;           // shape coordinates
    QString label;
};

// A shape's text laid out: one QTextLayout per paragraph, in text
// coordinates (points, y down, from the text block's upper left corner).
struct TextDrawing {
    QTransform toShape;    // text coordinates to the shape's own
    std::vector<std::shared_ptr<QTextLayout>> paragraphs;
    QRectF blockRect;      // the text block, text coordinates
    QRectF inkRect;        // where the lines are, text coordinates
    std::optional<QColor> background;
};

struct DrawnShape {
    int shape = -1;        // index into SceneDrawing::shapes
    QTransform toPage;
    QPainterPath fillPath, linePath;       // shape coordinates
    FillStyle fill;
    LineStyle line;
    ShadowStyle shadow;
    std::vector<Arrowhead> arrowheads;
    std::optional<Picture> picture;
    std::shared_ptr<const TextDrawing> text;
    bool drawGeometry = true;              // false for a group that hides its own geometry
    double paperScale = 1;                 // printed inches to a drawing inch
};

struct SceneDrawing {
    QSizeF pageSize;       // inches of the drawing
    double paperScale = 1; // printed inches to a drawing inch
    std::string pageUnit = "in";            // "mm", "cm" or "in": the page's own unit, for SVG
    std::vector<SceneShape> shapes;
    std::vector<DrawnShape> drawn;          // in painting order
    std::vector<int> drawnOf;               // per shape: its index in `drawn`, or -1
    std::vector<std::vector<int>> members;  // per shape: its members' indices
    std::vector<bool> inFront;              // per group: its own drawing goes over its members
};

} // namespace render
