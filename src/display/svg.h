// A recorded scene as an SVG document: one element per shape, placed on the same pixels as the
// screen draws them.
#pragma once

#include <cstddef>
#include <string>

#include "display/scene.h"

namespace quarvane {

// The first count shapes of s reduced to what they show: shapes that draw nothing on the
// picture, that an identical later shape repeats or that later rectangles paint over entirely
// are left out; a rectangle of one colour is cut to the picture and its clip, and joins an
// earlier one of its colour that shares a whole side with it when nothing drawn between them
// touches it. Drawn in order on a picture of s's size, the result gives the same pixels. Texts
// stay as they are. Pictures wider or higher than 32768 pixels are copied shape for shape.
[[nodiscard]] scene visibleShapes(const scene& s, std::size_t count);

// The text of a standalone SVG 1.1 document of scene.width x scene.height pixels: a background
// rectangle (id "background"), then one rect, ellipse, line or text element for each shape of
// visibleShapes(s, count), in order.
[[nodiscard]] std::string svgOf(const scene& s, std::size_t count);
[[nodiscard]] inline std::string svgOf(const scene& s) { return svgOf(s, s.shapes.size()); }

// Writes svgOf(s) to path; false when the file cannot be written.
[[nodiscard]] bool writeSvg(const scene& s, const std::string& path);

}  // namespace quarvane
