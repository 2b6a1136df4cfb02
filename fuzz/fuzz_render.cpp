// The renderer's readers of a drawing's own data: geometry rows of any
// values (NURBS() and POLYLINE() text among them) made into paths, rounded
// and shortened, and any bytes read as a theme part. Nothing may crash or
// hang; what makes no path or no theme is left out.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/render/Curves.h"
#include "platform/render/Geometry.h"
#include "platform/render/Theme.h"

namespace {

const char* const kRowTypes[] = {"MoveTo", "LineTo", "ArcTo", "EllipticalArcTo", "NURBSTo", "PolylineTo",
                                 "SplineStart", "SplineKnot", "Ellipse", "InfiniteLine", "RelMoveTo", "RelLineTo",
                                 "RelCubBezTo", "RelQuadBezTo", "RelEllipticalArcTo"};

class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool done() const { return at_ >= size_; }
    std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    // Small numbers mostly, with the odd extreme one.
    double number()
    {
        const std::uint8_t kind = byte();
        if (kind == 0xff) {
            double v = 0;
            const std::size_t n = std::min<std::size_t>(sizeof v, size_ - std::min(at_, size_));
            std::memcpy(&v, data_ + at_, n);
            at_ += n;
            return v;
        }
        return (static_cast<int>(kind) - 128) / 16.0;
    }
    std::string text()
    {
        const std::size_t wanted = byte();
        const std::size_t length = std::min(wanted, size_ - std::min(at_, size_));
        std::string t(reinterpret_cast<const char*>(data_ + at_), length);
        at_ += length;
        return t;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Reader in(data, size);
    std::vector<render::GeometryRow> rows;
    while (!in.done() && rows.size() < 64) {
        render::GeometryRow row;
        row.type = kRowTypes[in.byte() % (sizeof kRowTypes / sizeof *kRowTypes)];
        row.x = in.number(), row.y = in.number(), row.a = in.number(), row.b = in.number();
        row.c = in.number(), row.d = in.number();
        if (row.type == "NURBSTo")
            row.e = "NURBS(" + in.text() + ")";
        else if (row.type == "PolylineTo")
            row.e = "POLYLINE(" + in.text() + ")";
        rows.push_back(row);
    }
    std::vector<render::Subpath> subpaths = render::subpathsOfRows(rows, QSizeF(2, 1), QRectF(-5, -5, 10, 10));
    for (render::Subpath& s : subpaths) {
        render::roundCorners(s, 0.25);
        render::trimStart(s, 0.1);
        render::trimEnd(s, 0.1);
        (void)s.startDirection();
        (void)s.endDirection();
    }
    (void)render::painterPathOf(subpaths);
    (void)render::functionArguments(std::string(reinterpret_cast<const char*>(data), size), "NURBS");
    if (std::shared_ptr<const render::Theme> theme =
            render::Theme::parse(std::string(reinterpret_cast<const char*>(data), size))) {
        for (int i = -1; i < 110; i += 3) {
            (void)theme->color(i, i % 5);
            (void)theme->styleIndex(i, i % 5, render::Theme::Matrix::Fill);
            (void)theme->fill(i % 8, Qt::red, i % 2 == 0);
            (void)theme->line(i % 8, Qt::red, i % 2 == 0);
            (void)theme->shadow(i % 8, Qt::red, false);
            (void)theme->fontColor(i % 8, Qt::red, true);
        }
    }
    return 0;
}
