#include "platform/render/ShapeCells.h"

#include <cmath>

namespace render {

namespace cell {
#define KALEMAR_CELL(name) const visio::CellKey name(#name);
KALEMAR_CELL(PinX) KALEMAR_CELL(PinY) KALEMAR_CELL(Width) KALEMAR_CELL(Height) KALEMAR_CELL(LocPinX)
KALEMAR_CELL(LocPinY) KALEMAR_CELL(Angle) KALEMAR_CELL(FlipX) KALEMAR_CELL(FlipY) KALEMAR_CELL(BeginX)
KALEMAR_CELL(LineWeight) KALEMAR_CELL(LineColor) KALEMAR_CELL(LinePattern) KALEMAR_CELL(LineCap)
KALEMAR_CELL(LineColorTrans) KALEMAR_CELL(Rounding) KALEMAR_CELL(BeginArrow) KALEMAR_CELL(EndArrow)
KALEMAR_CELL(BeginArrowSize) KALEMAR_CELL(EndArrowSize) KALEMAR_CELL(LineGradientEnabled)
KALEMAR_CELL(LineGradientDir) KALEMAR_CELL(LineGradientAngle) KALEMAR_CELL(FillForegnd) KALEMAR_CELL(FillBkgnd)
KALEMAR_CELL(FillPattern) KALEMAR_CELL(FillForegndTrans) KALEMAR_CELL(FillBkgndTrans)
KALEMAR_CELL(FillGradientEnabled) KALEMAR_CELL(FillGradientDir) KALEMAR_CELL(FillGradientAngle)
KALEMAR_CELL(ShdwForegnd) KALEMAR_CELL(ShdwForegndTrans) KALEMAR_CELL(ShdwPattern) KALEMAR_CELL(ShapeShdwShow)
KALEMAR_CELL(ShapeShdwOffsetX) KALEMAR_CELL(ShapeShdwOffsetY) KALEMAR_CELL(ShapeShdwType)
KALEMAR_CELL(QuickStyleLineColor) KALEMAR_CELL(QuickStyleFillColor) KALEMAR_CELL(QuickStyleShadowColor)
KALEMAR_CELL(QuickStyleFontColor) KALEMAR_CELL(QuickStyleLineMatrix) KALEMAR_CELL(QuickStyleFillMatrix)
KALEMAR_CELL(QuickStyleEffectsMatrix) KALEMAR_CELL(QuickStyleFontMatrix) KALEMAR_CELL(VariationColorIndex)
KALEMAR_CELL(VariationStyleIndex) KALEMAR_CELL(TxtPinX) KALEMAR_CELL(TxtPinY) KALEMAR_CELL(TxtWidth)
KALEMAR_CELL(TxtHeight) KALEMAR_CELL(TxtLocPinX) KALEMAR_CELL(TxtLocPinY) KALEMAR_CELL(TxtAngle)
KALEMAR_CELL(LeftMargin) KALEMAR_CELL(RightMargin) KALEMAR_CELL(TopMargin) KALEMAR_CELL(BottomMargin)
KALEMAR_CELL(VerticalAlign) KALEMAR_CELL(TextBkgnd) KALEMAR_CELL(TextBkgndTrans) KALEMAR_CELL(HideText)
KALEMAR_CELL(LayerMember) KALEMAR_CELL(DisplayMode) KALEMAR_CELL(ImgOffsetX) KALEMAR_CELL(ImgOffsetY)
KALEMAR_CELL(ImgWidth) KALEMAR_CELL(ImgHeight)
#undef KALEMAR_CELL
} // namespace cell

namespace {

// A variation index of 65534 defers to the page's.
constexpr double kPageVariation = 65534;

} // namespace

ShapeCells::ShapeCells(const visio::Shape& shape, const DrawingContext& context)
    : sheet_(shape), context_(context) {}

double ShapeCells::number(const visio::CellKey& key, double otherwise) const {
    return sheet_.Result(key).numberOr(otherwise);
}

std::optional<QColor> ShapeCells::color(const visio::CellKey& key) const {
    return colorOf(sheet_.Result(key), context_.colors);
}

QColor ShapeCells::themeColor(const visio::CellKey& quickStyleColor, int otherwise) const {
    if (!theme())
        return Qt::black;
    double variation = number(cell::VariationColorIndex, kPageVariation);
    const int index = variation == kPageVariation ? context_.variationColor : static_cast<int>(variation);
    return theme()->color(static_cast<int>(std::lround(number(quickStyleColor, otherwise))), index);
}

int ShapeCells::themeStyle(const visio::CellKey& quickStyleMatrix, Theme::Matrix matrix) const {
    if (!theme())
        return 0;
    double variation = number(cell::VariationStyleIndex, kPageVariation);
    const int index = variation == kPageVariation ? context_.variationStyle : static_cast<int>(variation);
    return theme()->styleIndex(static_cast<int>(std::lround(number(quickStyleMatrix, 0))), index, matrix);
}

bool ShapeCells::isConnector() const { return get(cell::BeginX).exists; }

} // namespace render
