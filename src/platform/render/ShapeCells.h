#pragma once

// Reading the cells of one shape for drawing it, with what the drawing as a
// whole adds: its colour table, its theme (for cells whose value is
// "Themed") and the theme choices of the page.

#include <memory>
#include <optional>

#include <QColor>
#include <QString>

#include "platform/render/Colors.h"
#include "platform/render/Theme.h"
#include "platform/visio/ShapeSheet.h"
#include "platform/visio/Visio.h"

namespace render {

// What every shape of a drawing is read with.
struct DrawingContext {
    visio::Document document;
    std::shared_ptr<const Theme> theme;
    ColorTable colors;
    // The page's theme variations, which shapes take unless they set their own.
    int variationColor = 0;
    int variationStyle = 0;
    // Printed inches to a drawing inch: line weights, text, arrowheads and
    // shadow offsets are measured on paper, geometry in the drawing.
    double paperScale = 1;
};

class ShapeCells {
public:
    ShapeCells(const visio::Shape& shape, const DrawingContext& context);

    visio::CellResult get(const visio::CellKey& key) const { return sheet_.Result(key); }
    // A number cell; `otherwise` when the cell is nowhere or holds text
    // (such as "Themed").
    double number(const visio::CellKey& key, double otherwise = 0) const;
    // A colour cell; nothing when the cell is nowhere or is themed.
    std::optional<QColor> color(const visio::CellKey& key) const;
    static bool isThemed(const visio::CellResult& cell) { return cell.exists && cell.isText && cell.text == "Themed"; }

    const visio::ShapeSheet& sheet() const { return sheet_; }
    const DrawingContext& context() const { return context_; }
    const Theme* theme() const { return context_.theme.get(); }

    // The theme's choices for this shape (QuickStyle cells, variations).
    QColor themeColor(const visio::CellKey& quickStyleColor, int otherwise) const;
    int themeStyle(const visio::CellKey& quickStyleMatrix, Theme::Matrix matrix) const;
    // Whether the theme draws this shape with its connector styles (a 1-D shape).
    bool isConnector() const;

private:
    visio::ShapeSheet sheet_;
    const DrawingContext& context_;
};

// Cells read by every shape, named once.
namespace cell {
extern const visio::CellKey PinX, PinY, Width, Height, LocPinX, LocPinY, Angle, FlipX, FlipY, BeginX;
extern const visio::CellKey LineWeight, LineColor, LinePattern, LineCap, LineColorTrans, Rounding;
extern const visio::CellKey BeginArrow, EndArrow, BeginArrowSize, EndArrowSize;
extern const visio::CellKey LineGradientEnabled, LineGradientDir, LineGradientAngle;
extern const visio::CellKey FillForegnd, FillBkgnd, FillPattern, FillForegndTrans, FillBkgndTrans;
extern const visio::CellKey FillGradientEnabled, FillGradientDir, FillGradientAngle;
extern const visio::CellKey ShdwForegnd, ShdwForegndTrans, ShdwPattern, ShapeShdwShow, ShapeShdwOffsetX,
    ShapeShdwOffsetY, ShapeShdwType;
extern const visio::CellKey QuickStyleLineColor, QuickStyleFillColor, QuickStyleShadowColor, QuickStyleFontColor;
extern const visio::CellKey QuickStyleLineMatrix, QuickStyleFillMatrix, QuickStyleEffectsMatrix, QuickStyleFontMatrix;
extern const visio::CellKey VariationColorIndex, VariationStyleIndex;
extern const visio::CellKey TxtPinX, TxtPinY, TxtWidth, TxtHeight, TxtLocPinX, TxtLocPinY, TxtAngle;
extern const visio::CellKey LeftMargin, RightMargin, TopMargin, BottomMargin, VerticalAlign, TextBkgnd,
    TextBkgndTrans, HideText;
extern const visio::CellKey LayerMember, DisplayMode;
extern const visio::CellKey ImgOffsetX, ImgOffsetY, ImgWidth, ImgHeight;
} // namespace cell

} // namespace render
