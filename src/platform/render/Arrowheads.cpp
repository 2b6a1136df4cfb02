#include "platform/render/Arrowheads.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include <QTransform>

namespace render {

namespace {

// A head drawn with its tip at the origin, reaching back along +x, in units.
struct HeadShape {
    const char* path;      // M, L, C and Z commands
    bool filled;
    double setback;        // units
};

const HeadShape kOpenArrow{"M 2 1 L 0 0 L 2 -1", false, 0};

const HeadShape* shapeOf(int type) {
    static const char* const kCircle = "M 0 0.75 C -0.414214 0.75 -0.75 0.414214 -0.75 0 C -0.75 -0.414214 -0.414214 "
                                       "-0.75 0 -0.75 C 0.414214 -0.75 0.75 -0.414214 0.75 0 C 0.75 0.414214 0.414214 "
                                       "0.75 0 0.75 Z";
    static const char* const kSquare = "M 0.75 -0.75 L 0.75 0.75 L -0.75 0.75 L -0.75 -0.75 Z";
    static const char* const kConcave =
        "M 2 1 L 0 0 L 1.98117 -0.993387 C 1.67173 -0.364515 1.67301 0.372641 1.98465 1.00043 Z";
    static const char* const kConvex =
        "M 2 1 L 0 0 L 2.01237 -1.00641 C 2.32921 -0.372876 2.32921 0.372869 2.01238 1.0064 Z";
    static const char* const kCircleAt2 = "M 2.25 0.75 C 1.83579 0.75 1.5 0.414214 1.5 0 C 1.5 -0.414214 1.83579 "
                                          "-0.75 2.25 -0.75 C 2.66421 -0.75 3 -0.414214 3 0 C 3 0.414214 2.66421 0.75 "
                                          "2.25 0.75 Z ";
    static const std::string kZeroOrMany = std::string(kCircleAt2) + "M 0 -0.75 L 1.5 0 L 0 0.75 M 1.5 0 L 0 0";
    static const std::string kZeroOrOne = std::string(kCircleAt2) + "M 0.75 -0.75 L 0.75 0.75 M 1.5 0 L 0 0";
    static const HeadShape shapes[] = {
        /* 1 */ {"M 1 -1 L 0 0 L 1 1", false, 0},
        /* 2 */ {"M 1 1 L 0 0 L 1 -1 Z", true, 1},
        /* 3 */ kOpenArrow,
        /* 4 */ {"M 2 1 L 0 0 L 2 -1 Z", true, 2},
        /* 5 */ {kConcave, true, 1.75},
        /* 6 */ {kConvex, true, 2.25},
        /* 7 */ {"M 1.84309 -0.959456 C 1.43792 -0.380801 0.784503 -0.0260255 0.078527 -0.00137091 L 0.0785229 "
                 "0.00137043 C 0.784499 0.0260231 1.43791 0.380798 1.84309 0.959452",
                 false, 0},
        /* 8 */ {kConcave, true, 1.75},
        /* 9 */ {"M 1 -1 L -1 1", false, 0},
        /* 10 */ {kCircle, true, 0.75},
        /* 11 */ {kSquare, true, 0.75},
        /* 12 */ {"M 3 1 L 0 0 L 3 -1", false, 0},
        /* 13 */ {"M 3 1 L 0 0 L 3 -1 Z", true, 3},
        /* 14 */ {"M 3 -1 L 0 0 L 3 1 Z", false, 3},
        /* 15 */ {"M 1 -1 L 0 0 L 1 1 Z", false, 1},
        /* 16 */ {"M 0 0 L 2 -1 L 2 1 Z", false, 2},
        /* 17 */ {kConcave, false, 1.75},
        /* 18 */ {kConvex, false, 2.25},
        /* 19 */ {"M 1.95144 1.125 C 1.55653 0.440984 1.54919 -0.400016 1.93211 -1.09082 L 1.92863 -1.09117 C "
                  "1.52903 -0.426131 0.815005 -0.0138845 0.0392708 -0.000343084 L 0.0392666 0.000342369 C 0.815001 "
                  "0.0138824 1.52903 0.426127 1.92863 1.09116",
                  false, 1.65},
        /* 20 */ {kCircle, false, 0.75},
        /* 21 */ {kSquare, false, 0.75},
        /* 22 */ {"M 0 0 L 2.25 -1.125 L 4.5 0 L 2.25 1.125 Z", false, 4.5},
        /* 23 */ {"M 2.5 1 L 1.5 -1", false, 0},
        /* 24 */ {"M 1.5 -0.75 L 1.5 0.75", false, 0},
        /* 25 */ {"M 1.5 -0.75 L 1.5 0.75 M 2.25 -0.75 L 2.25 0.75", false, 0},
        /* 26 */ {"M 1.5 -0.75 L 1.5 0.75 M 2.25 -0.75 L 2.25 0.75 M 3 -0.75 L 3 0.75", false, 0},
        /* 27 */ {"M 0 -0.75 L 1.5 0 L 0 0.75", false, 0},
        /* 28 */ {"M 0 -0.75 L 1.5 0 L 0 0.75 M 2 -0.75 L 2 0.75", false, 0},
        /* 29 */ {kZeroOrMany.c_str(), false, 3},
        /* 30 */ {kZeroOrOne.c_str(), false, 3},
    };
    static const HeadShape doubleFilled{"M 0 0 L 2 -1 L 2 1 Z M 2 0 L 4 -1 L 4 1 Z", true, 4};
    static const HeadShape openWithBar{"M 2 -1 L 0 0 L 2 1 M 3 0.75 L 3 -0.75", false, 0};
    if (type >= 1 && type <= 30)
        return &shapes[type - 1];
    if (type == 39)
        return &doubleFilled;
    if (type == 44)
        return &openWithBar;
    // The other types are drawn as the plain open arrow.
    return type > 0 ? &kOpenArrow : nullptr;
}

QPainterPath parsePath(const char* text) {
    QPainterPath path;
    char command = 'M';
    const char* p = text;
    auto number = [&p]() {
        char* end = nullptr;
        double v = std::strtod(p, &end);
        p = end;
        return v;
    };
    for (;;) {
        while (*p == ' ')
            ++p;
        if (!*p)
            break;
        if (std::isalpha(static_cast<unsigned char>(*p)))
            command = *p++;
        if (command == 'Z') {
            path.closeSubpath();
            continue;
        }
        const double x = number(), y = number();
        if (command == 'M') {
            path.moveTo(x, y);
        } else if (command == 'L') {
            path.lineTo(x, y);
        } else if (command == 'C') {
            const double x2 = number(), y2 = number(), x3 = number(), y3 = number();
            path.cubicTo(x, y, x2, y2, x3, y3);
        }
    }
    return path;
}

} // namespace

double arrowheadUnit(int size, double weight, double paperScale) {
    // Printed inches a unit of each size measures beside the line's own weight.
    static const double kBase[] = {0.02, 0.025, 0.035, 0.045, 0.055, 0.125, 0.25};
    return kBase[std::clamp(size, 0, 6)] / paperScale + weight;
}

std::optional<PlacedArrowhead> arrowheadAt(int type, int size, double weight, QPointF tip, QPointF direction,
                                           double paperScale) {
    const HeadShape* shape = shapeOf(type);
    if (!shape || direction.isNull())
        return std::nullopt;
    const double unit = arrowheadUnit(size, weight, paperScale);
    // The head reaches back against the direction; its second axis is the
    // direction turned a right angle clockwise.
    const QPointF back = -direction * unit;
    const QPointF side = QPointF(direction.y(), -direction.x()) * unit;
    const QTransform place(back.x(), back.y(), side.x(), side.y(), tip.x(), tip.y());
    PlacedArrowhead head;
    head.path = place.map(parsePath(shape->path));
    head.filled = shape->filled;
    head.setback = shape->setback * unit;
    return head;
}

} // namespace render
