// The SVG writer: rectangles filled and outlined on whole pixels, as the screen canvas draws them.
#include "display/svg.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <vector>

namespace quarvane {

namespace {

std::string hex(colour c)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.red, c.green, c.blue);
    return text;
}

std::string number(double v)
{
    char text[32];
    // %g keeps six significant digits and drops trailing zeros, so 12.50 gives 12.5 and 100 gives
    // 100. Whole numbers are exact up to 999999 and halves up to 99999.5.
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// Works in one pass over the input, so the ampersand of an inserted entity is not escaped again.
// Bytes from 0x80 up are kept, which the cast to unsigned char ensures where char is signed; UTF-8
// text thus passes whole, matching the encoding svgOf() declares.
std::string escaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default:
            // Control characters are not allowed in XML 1.0 text.
            if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') out += c;
        }
    }
    return out;
}

const char* anchorName(textAnchor a)
{
    switch (a) {
    case textAnchor::middle: return "middle";
    case textAnchor::end: return "end";
    case textAnchor::start: break;
    }
    return "start";
}

// Appends name="value" with a blank before it.
void attribute(std::string& out, const char* name, const std::string& value)
{
    // The value is written as it is, so it must hold no quote, ampersand or less-than sign. Free
    // text goes through escaped() as element content instead.
    out += ' ';
    out += name;
    out += "=\"";
    out += value;
    out += '"';
}

void rectangleElement(std::string& out, const shape& s, int width, int height)
{
    const pixelArea a = areaOf(s, width, height);
    const int w = std::max(0, a.right - a.left);
    const int h = std::max(0, a.bottom - a.top);
    out += "<rect";
    // The stroked form below would give such a rectangle a width or height of w - 1 = 0 or less,
    // and SVG does not render a rect of zero size; it is therefore filled with the pen colour.
    if (w <= 1 || h <= 1) {
        // One column or row: the outline covers it all.
        attribute(out, "x", number(a.left));
        attribute(out, "y", number(a.top));
        attribute(out, "width", number(w));
        attribute(out, "height", number(h));
        attribute(out, "fill", hex(s.pen));
    } else {
        // The stroke is centred on the outermost pixel centres, so fill and outline cover the
        // same columns and rows as on the screen.
        attribute(out, "x", number(a.left + 0.5));
        attribute(out, "y", number(a.top + 0.5));
        // For columns 10 to 20, the last exclusive, x is 10.5 and the width 9; the stroke reaches
        // half a pixel further on both sides and so covers exactly 10 to 20.
        attribute(out, "width", number(w - 1));
        attribute(out, "height", number(h - 1));
        attribute(out, "fill", hex(s.brush));
        attribute(out, "stroke", hex(s.pen));
        attribute(out, "stroke-width", "1");
    }
    out += "/>\n";
}

void ellipseElement(std::string& out, const shape& s, int width, int height)
{
    const pixelArea a = areaOf(s, width, height);
    // Dividing by 2.0 keeps half pixels: columns 10 to 15 give a radius of 2.5 and a centre at
    // 12.5. An empty area gives radius 0, for which SVG draws nothing.
    const double rx = std::max(0, a.right - a.left) / 2.0;
    const double ry = std::max(0, a.bottom - a.top) / 2.0;
    out += "<ellipse";
    attribute(out, "cx", number(a.left + rx));
    attribute(out, "cy", number(a.top + ry));
    attribute(out, "rx", number(rx));
    attribute(out, "ry", number(ry));
    attribute(out, "fill", hex(s.brush));
    attribute(out, "stroke", hex(s.pen));
    attribute(out, "stroke-width", "1");
    out += "/>\n";
}

void lineElement(std::string& out, const shape& s, int width, int height)
{
    // Ends far outside the picture are cut like a rectangle's corners.
    const pixelArea a = areaOf(s, width, height);
    // areaOf() sorts the coordinates, which would mirror a line that falls one way and runs the
    // other, so each end gets its own side back. From (30, 5) to (10, 25), x1 is the right edge 30
    // and y1 the top edge 5.
    const int x1 = s.x1 <= s.x2 ? a.left : a.right, x2 = s.x1 <= s.x2 ? a.right : a.left;
    const int y1 = s.y1 <= s.y2 ? a.top : a.bottom, y2 = s.y1 <= s.y2 ? a.bottom : a.top;
    out += "<line";
    // Half a pixel moves each end from the pixel's corner to its centre.
    attribute(out, "x1", number(x1 + 0.5));
    attribute(out, "y1", number(y1 + 0.5));
    attribute(out, "x2", number(x2 + 0.5));
    attribute(out, "y2", number(y2 + 0.5));
    attribute(out, "stroke", hex(s.pen));
    attribute(out, "stroke-width", "1");
    // Square caps add half a pixel at each end, so both end pixels are covered: 10 to 12 runs from
    // 10.5 to 12.5 and paints columns 10, 11 and 12. A line whose ends coincide still shows as one
    // pixel.
    attribute(out, "stroke-linecap", "square");
    out += "/>\n";
}

void textElement(std::string& out, const shape& s)
{
    const std::string x = number(s.x1), y = number(s.y1);
    out += "<text";
    attribute(out, "x", x);
    attribute(out, "y", y);
    attribute(out, "font-size", number(s.size));
    attribute(out, "text-anchor", anchorName(s.anchor));
    attribute(out, "fill", hex(s.pen));
    if (s.upright) {
        // The turn is about the anchor point itself, which therefore stays in place. As y grows
        // downwards in SVG, -90 degrees makes the text read upwards, and text-anchor still applies
        // along the turned baseline.
        std::string turn = "rotate(-90 ";
        turn += x;
        turn += ' ';
        turn += y;
        turn += ')';
        attribute(out, "transform", turn);
    }
    out += '>';
    out += escaped(s.text);
    out += "</text>\n";
}

}  // namespace

std::string svgOf(const scene& s, std::size_t count)
{
    const std::string width = number(std::max(0, s.width));
    const std::string height = number(std::max(0, s.height));
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg";
    attribute(out, "xmlns", "http://www.w3.org/2000/svg");
    attribute(out, "version", "1.1");
    attribute(out, "width", width);
    attribute(out, "height", height);
    std::string box = "0 0 ";
    box += width;
    box += ' ';
    box += height;
    // The box has the same size as the document, so one user unit is one scene pixel.
    attribute(out, "viewBox", box);
    attribute(out, "font-family", "DejaVu Sans, Arial, sans-serif");
    attribute(out, "shape-rendering", "crispEdges");
    out += ">\n<rect";
    attribute(out, "id", "background");
    attribute(out, "x", "0");
    attribute(out, "y", "0");
    attribute(out, "width", width);
    attribute(out, "height", height);
    // SVG paints in document order, so the background has to come before the shapes.
    attribute(out, "fill", hex(s.background));
    out += "/>\n";
    const std::size_t n = std::min(count, s.shapes.size());
    // One clip path per distinct clip area, each shape naming its own.
    std::vector<pixelArea> clips;
    // Holds 0 for an unclipped shape, otherwise the 1-based number of its clip area. Shapes with
    // clips A, none, B, A give clips {A, B} and clipOf {1, 0, 2, 1}.
    std::vector<std::size_t> clipOf(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        if (!s.shapes[i].clipped) continue;
        const pixelArea& c = s.shapes[i].clip;
        std::size_t j = 0;
        while (j < clips.size() && !(clips[j].left == c.left && clips[j].top == c.top && clips[j].right == c.right
                                     && clips[j].bottom == c.bottom))
            ++j;
        if (j == clips.size()) clips.push_back(c);
        clipOf[i] = j + 1;
    }
    if (!clips.empty()) {
        out += "<defs>\n";
        for (std::size_t j = 0; j < clips.size(); ++j) {
            const pixelArea& c = clips[j];
            out += "<clipPath";
            // The same 1-based number is used in the url(#clip...) reference of the shapes below,
            // so both must change together.
            attribute(out, "id", "clip" + std::to_string(j + 1));
            out += "><rect";
            attribute(out, "x", number(c.left));
            attribute(out, "y", number(c.top));
            // An empty clip becomes a rect of zero size, which hides the shapes that name it.
            attribute(out, "width", number(std::max(0, c.right - c.left)));
            attribute(out, "height", number(std::max(0, c.bottom - c.top)));
            out += "/></clipPath>\n";
        }
        out += "</defs>\n";
    }
    for (std::size_t i = 0; i < n; ++i) {
        const shape& d = s.shapes[i];
        // The clip sits on a group around the element, not on the element: an upright text carries
        // a transform, which would turn the clip area along with it.
        if (clipOf[i] != 0) {
            out += "<g";
            attribute(out, "clip-path", "url(#clip" + std::to_string(clipOf[i]) + ")");
            out += ">";
        }
        switch (d.kind) {
        case shapeKind::rectangle: rectangleElement(out, d, s.width, s.height); break;
        case shapeKind::ellipse: ellipseElement(out, d, s.width, s.height); break;
        case shapeKind::line: lineElement(out, d, s.width, s.height); break;
        case shapeKind::text: textElement(out, d); break;
        }
        if (clipOf[i] != 0) {
            // Relies on every element writer ending its output with exactly one line feed; a
            // writer that did not would lose a character of its markup here.
            out.pop_back();   // the element's line end goes after the group
            out += "</g>\n";
        }
    }
    out += "</svg>\n";
    return out;
}

bool writeSvg(const scene& s, const std::string& path)
{
    // Binary mode keeps the line feeds as svgOf() wrote them on every platform, and an existing
    // file is replaced.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) return false;
    file << svgOf(s);
    // Closing flushes the buffer, so a write error such as a full disk may only show now; the
    // state is tested afterwards for that reason. On failure a partly written file can remain.
    file.close();
    return static_cast<bool>(file);
}

}  // namespace quarvane
