#pragma once

// Painting the shapes of a scene onto a QPainter.

#include <QPainter>
#include <QTransform>

#include "platform/render/SceneDrawing.h"

namespace render {

// Paints one shape: shadow, fill, picture, line, arrowheads, text.
void paintShape(QPainter& painter, const DrawnShape& shape, const QTransform& pageToDevice);

} // namespace render
