// Recorded scenes drawn with QPainter: one function per shape that the screen canvas and the
// PNG export share, so that both show the same pixels.
#pragma once

#include <cstddef>
#include <string>

#include <QImage>

#include "display/scene.h"

class QPainter;

namespace platform {

// Draws one shape on a painter whose device is width x height pixels: rectangles filled with
// the brush and outlined with a one-pixel pen (the higher corner excluded), ellipses inscribed in
// the same area, lines and texts in the pen colour. Texts need a QGuiApplication.
void paintShape(QPainter& painter, const quarvane::shape& s, int width, int height);

// The first count shapes of a scene on its background, as a picture of the scene's size
// (at least 1 x 1).
[[nodiscard]] QImage sceneImage(const quarvane::scene& s, std::size_t count);
[[nodiscard]] inline QImage sceneImage(const quarvane::scene& s) { return sceneImage(s, s.shapes.size()); }

// Writes sceneImage(s) to path as PNG; false when it cannot be written.
[[nodiscard]] bool writePng(const quarvane::scene& s, const std::string& path);

} // namespace platform
