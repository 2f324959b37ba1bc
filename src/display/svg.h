// A recorded scene as an SVG document: one element per shape, placed on the same pixels as the
// screen draws them.
#pragma once

#include <cstddef>
#include <string>

#include "display/scene.h"

namespace quarvane {

// The text of a standalone SVG 1.1 document of scene.width x scene.height pixels: a background
// rectangle (id "background"), then one rect, ellipse, line or text element for each of the first
// count shapes, in order.
[[nodiscard]] std::string svgOf(const scene& s, std::size_t count);
[[nodiscard]] inline std::string svgOf(const scene& s) { return svgOf(s, s.shapes.size()); }

// Writes svgOf(s) to path; false when the file cannot be written.
[[nodiscard]] bool writeSvg(const scene& s, const std::string& path);

}  // namespace quarvane
