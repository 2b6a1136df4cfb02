#pragma once

// The bundled example drawing as the window's tests use it: shapes found by
// the data they carry and the points to click computed from their cells, so
// that the tests hold whatever the example's layout.

#include <QPointF>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/visio/Visio.h"

namespace viewertest {

inline const std::string ExamplePath = std::string(KALEMAR_SOURCE_DIR) + "/examples/order-process.vsdx";

// A session on the drawing at `path`, on page `page` (1-based).
std::unique_ptr<visio::Application> OpenSession(const std::string& path, int page = 1);

// The top-level element of `page` whose name row (an object's row 1, a
// procedure's row 2) is `name`; the first frame for "Frame"; the first
// connector for "Connector". Fails the test and gives an empty shape when
// there is none.
visio::Shape FindElement(const visio::Page& page, const std::string& name);

// Where a click selects a top-level shape, in millimetres: its pin; for a
// connector the middle of its line; for a frame a point just inside its
// left edge.
QPointF PointToClick(const visio::Shape& shape);

} // namespace viewertest
