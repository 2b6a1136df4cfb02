#pragma once

// The path of a dynamic connector, stored as Visio keeps the route it found
// for one: in the connector's first geometry section, in the connector's own
// coordinates, whose origin is its begin point. The master's MoveTo at the
// origin stays, its LineTo becomes the first bend, and a LineTo row follows
// for each further point. Readers that draw from the stored cells (libvisio,
// and so LibreOffice) draw the path as it is given.

#include <string>
#include <vector>

#include "platform/visio/Visio.h"

namespace visio {

struct PathPoint {
    double x = 0;
    double y = 0;
};

// Writes `points`, in page inches, the first the connector's begin point and
// the last its end point, as the connector's path. VisioError when a cell is
// refused.
void SetConnectorPath(const Shape& connector, const std::vector<PathPoint>& points);

// A length in inches as a formula in millimetres, with a full stop as the
// decimal separator whatever the locale: "12.5 mm".
std::string MillimetreFormula(double inches);

} // namespace visio
