// The SVG writer: rectangles filled and outlined on whole pixels, as the screen canvas draws them,
// after leaving out what the picture does not show and merging what draws the same.
#include "display/svg.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <tuple>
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
    if (w <= 1 || h <= 1 || s.brush == s.pen) {
        // One colour, or one column or row that the outline covers all: exactly its pixels. A
        // single pixel has no outline on the screen and shows the brush.
        attribute(out, "x", number(a.left));
        attribute(out, "y", number(a.top));
        attribute(out, "width", number(w));
        attribute(out, "height", number(h));
        attribute(out, "fill", hex(w == 1 && h == 1 ? s.brush : s.pen));
    } else {
        // The stroke is centred on the outermost pixel centres, so fill and outline cover the
        // same columns and rows as on the screen.
        attribute(out, "x", number(a.left + 0.5));
        attribute(out, "y", number(a.top + 0.5));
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

// ---- Reducing a scene to what it shows

// Pictures beyond this many rows or columns are written shape for shape.
constexpr int MAX_REDUCED_SIDE = 1 << 15;

pixelArea intersection(const pixelArea& a, const pixelArea& b)
{
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

// The pixels a shape may change, before the picture and its clip cut it: its area (a line's
// with both ends; an ellipse's with a margin, for the outline of a painter may pass its area by
// a pixel). Empty for a text, whose extent is not known here, and for an ellipse without area,
// which is not drawn.
pixelArea reachOf(const shape& s, int width, int height)
{
    if (s.kind == shapeKind::text) return {};
    pixelArea a = areaOf(s, width, height);
    if (s.kind == shapeKind::line) {
        ++a.right;
        ++a.bottom;
    } else if (s.kind == shapeKind::ellipse) {
        if (a.isEmpty()) return {};
        a = {a.left - 2, a.top - 2, a.right + 2, a.bottom + 2};
    }
    return a;
}

// The pixels of the picture a shape may change: its reach cut to the picture and to its clip.
pixelArea coverOf(const shape& s, int width, int height)
{
    const pixelArea a = intersection(reachOf(s, width, height), {0, 0, width, height});
    return s.clipped ? intersection(a, s.clip) : a;
}

// A rectangle that paints every pixel of its area in one colour: its brush is its pen, or its
// area is at most two pixels across, so that the outline covers it all; a single pixel has no
// outline and shows the brush, as on the screen.
bool solidRectangle(const shape& s, int width, int height, colour& c)
{
    if (s.kind != shapeKind::rectangle) return false;
    const pixelArea a = areaOf(s, width, height);
    const int w = a.right - a.left, h = a.bottom - a.top;
    if (w == 1 && h == 1) {
        c = s.brush;
        return true;
    }
    if (!(s.brush == s.pen) && w > 2 && h > 2) return false;
    c = s.pen;
    return true;
}

// Per row, the columns that rectangles drawn later paint over, as disjoint intervals
// [start, end) kept by their start, touching ones joined.
class paintedOver {
public:
    explicit paintedOver(int height) : rows_(static_cast<std::size_t>(height)) {}

    [[nodiscard]] bool covers(const pixelArea& a) const
    {
        for (int y = a.top; y < a.bottom; ++y) {
            const std::map<int, int>& row = rows_[static_cast<std::size_t>(y)];
            auto it = row.upper_bound(a.left);
            if (it == row.begin() || std::prev(it)->second < a.right) return false;
        }
        return true;
    }

    void add(const pixelArea& a)
    {
        for (int y = a.top; y < a.bottom; ++y) {
            std::map<int, int>& row = rows_[static_cast<std::size_t>(y)];
            int left = a.left, right = a.right;
            auto it = row.upper_bound(left);
            if (it != row.begin() && std::prev(it)->second >= left) {
                --it;
                left = it->first;
                right = std::max(right, it->second);
                it = row.erase(it);
            }
            while (it != row.end() && it->first <= right) {
                right = std::max(right, it->second);
                it = row.erase(it);
            }
            row.emplace(left, right);
        }
    }

private:
    std::vector<std::map<int, int>> rows_;
};

// Per row, which element of the output last paints each column: disjoint segments
// [start, end) kept by their start, with the element's position.
class lastPainters {
public:
    explicit lastPainters(int height) : rows_(static_cast<std::size_t>(height)) {}

    // True when an element after position p paints a pixel of a.
    [[nodiscard]] bool paintedAfter(const pixelArea& a, std::size_t p) const
    {
        for (int y = a.top; y < a.bottom; ++y) {
            const segments& row = rows_[static_cast<std::size_t>(y)];
            auto it = row.upper_bound(a.left);
            if (it != row.begin() && std::prev(it)->second.first > a.left) --it;
            for (; it != row.end() && it->first < a.right; ++it)
                if (it->second.second > p) return true;
        }
        return false;
    }

    // The element at position p paints a, over what was there.
    void paint(const pixelArea& a, std::size_t p)
    {
        for (int y = a.top; y < a.bottom; ++y) {
            segments& row = rows_[static_cast<std::size_t>(y)];
            split(row, a.left);
            split(row, a.right);
            row.erase(row.lower_bound(a.left), row.lower_bound(a.right));
            row.emplace(a.left, std::make_pair(a.right, p));
        }
    }

private:
    using segments = std::map<int, std::pair<int, std::size_t>>;
    // Cuts the segment that holds column x in two at x.
    static void split(segments& row, int x)
    {
        auto it = row.upper_bound(x);
        if (it == row.begin()) return;
        --it;
        if (it->first < x && x < it->second.first) {
            const std::pair<int, std::size_t> tail{it->second.first, it->second.second};
            it->second.first = x;
            row.emplace(x, tail);
        }
    }
    std::vector<segments> rows_;
};

unsigned packed(colour c) { return (unsigned{c.red} << 16) | (unsigned{c.green} << 8) | unsigned{c.blue}; }

// Leaves out, from the last shape to the first, every shape that draws nothing on the picture,
// that an identical shape repeats later (the later one paints the same pixels in the same
// colours over it) or whose pixels later rectangles all paint over. Texts always stay: their
// extent is not known, and one drawn twice is darker at its antialiased edges.
std::vector<shape> shownShapes(const scene& s, std::size_t n)
{
    paintedOver later(s.height);
    using drawing = std::tuple<shapeKind, int, int, int, int, unsigned, unsigned, bool, int, int, int, int>;
    std::set<drawing> repeated;   // the lines and ellipses kept so far
    std::vector<char> keep(n, 1);
    for (std::size_t i = n; i-- > 0;) {
        const shape& d = s.shapes[i];
        if (d.kind == shapeKind::text) continue;
        const pixelArea cover = coverOf(d, s.width, s.height);
        if (cover.isEmpty() || later.covers(cover)) {
            keep[i] = 0;
            continue;
        }
        if (d.kind == shapeKind::rectangle) {
            later.add(cover);
            continue;
        }
        const pixelArea clip = d.clipped ? d.clip : pixelArea{};
        if (!repeated.insert({d.kind, d.x1, d.y1, d.x2, d.y2, packed(d.brush), packed(d.pen), d.clipped, clip.left,
                              clip.top, clip.right, clip.bottom})
                 .second)
            keep[i] = 0;
    }
    std::vector<shape> shown;
    for (std::size_t i = 0; i < n; ++i)
        if (keep[i]) shown.push_back(s.shapes[i]);
    return shown;
}

// The rectangles of one colour of the output, found by their colour and a pair of opposite
// sides (left and right, or top and bottom), then by where they start along the other axis.
class sideIndex {
public:
    using key = std::tuple<unsigned, int, int>;

    void add(const key& k, int start, std::size_t p) { entries_[k][start] = p; }

    // Calls join(p) on the entries of key k that start at or before `until`, the latest start
    // first, until one returns true; gives up after a few. An entry whose rectangle has grown
    // or gone since it was added (stillThere(p, start) is false) is dropped on the way.
    template <class Still, class Join>
    bool find(const key& k, int until, Still stillThere, Join join)
    {
        const auto found = entries_.find(k);
        if (found == entries_.end()) return false;
        std::map<int, std::size_t>& starts = found->second;
        auto it = starts.upper_bound(until);
        for (int tries = 0; it != starts.begin() && tries < 8;) {
            --it;
            if (!stillThere(it->second, it->first)) {
                it = starts.erase(it);
                continue;
            }
            if (join(it->second)) return true;
            ++tries;
        }
        return false;
    }

private:
    std::map<key, std::map<int, std::size_t>> entries_;
};

// In drawing order, each rectangle of one colour joins an earlier one of its colour when the
// two share a whole side (the same columns and touching rows, or the same rows and touching
// columns) and nothing drawn between them touches its pixels: its pixels are then drawn
// earlier, under nothing that was over them. A text between them keeps them apart. A
// rectangle of one colour is exactly its pixels, so it is written cut to the picture and its
// clip; any other shape that lies within its clip loses the clip.
std::vector<shape> joinedShapes(const std::vector<shape>& shown, int width, int height)
{
    std::vector<shape> out;
    std::vector<char> solid;
    lastPainters painters(height);
    sideIndex byColumns, byRows;
    bool textSeen = false;
    std::size_t lastText = 0;
    for (const shape& d : shown) {
        const pixelArea cover = coverOf(d, width, height);
        colour c;
        if (!solidRectangle(d, width, height, c)) {
            shape kept = d;
            if (d.kind == shapeKind::text) {
                textSeen = true;
                lastText = out.size();
            } else {
                painters.paint(cover, out.size());
                const pixelArea reach = reachOf(d, width, height);
                if (d.clipped && intersection(reach, d.clip) == reach) {
                    kept.clipped = false;
                    kept.clip = {};
                }
            }
            out.push_back(kept);
            solid.push_back(0);
            continue;
        }
        const unsigned tone = packed(c);
        const auto indexed = [&](std::size_t p) {
            const shape& r = out[p];
            byColumns.add({tone, r.x1, r.x2}, r.y1, p);
            byRows.add({tone, r.y1, r.y2}, r.x1, p);
        };
        const auto join = [&](std::size_t p) {
            shape& earlier = out[p];
            const bool touching = cover.top <= earlier.y2 && earlier.y1 <= cover.bottom && cover.left <= earlier.x2
                                  && earlier.x1 <= cover.right;
            if (!touching || (textSeen && lastText > p) || painters.paintedAfter(cover, p)) return false;
            earlier.x1 = std::min(earlier.x1, cover.left);
            earlier.y1 = std::min(earlier.y1, cover.top);
            earlier.x2 = std::max(earlier.x2, cover.right);
            earlier.y2 = std::max(earlier.y2, cover.bottom);
            painters.paint(cover, p);
            indexed(p);
            return true;
        };
        const auto sameColumns = [&](std::size_t p, int top) {
            const shape& r = out[p];
            return solid[p] && r.pen == c && r.x1 == cover.left && r.x2 == cover.right && r.y1 == top;
        };
        const auto sameRows = [&](std::size_t p, int left) {
            const shape& r = out[p];
            return solid[p] && r.pen == c && r.y1 == cover.top && r.y2 == cover.bottom && r.x1 == left;
        };
        if (byColumns.find({tone, cover.left, cover.right}, cover.bottom, sameColumns, join)
            || byRows.find({tone, cover.top, cover.bottom}, cover.right, sameRows, join))
            continue;
        shape cut = d;
        cut.x1 = cover.left;
        cut.y1 = cover.top;
        cut.x2 = cover.right;
        cut.y2 = cover.bottom;
        cut.brush = c;
        cut.pen = c;
        cut.clipped = false;
        cut.clip = {};
        painters.paint(cover, out.size());
        out.push_back(cut);
        solid.push_back(1);
        indexed(out.size() - 1);
    }
    return out;
}

}  // namespace

scene visibleShapes(const scene& s, std::size_t count)
{
    scene out;
    out.width = s.width;
    out.height = s.height;
    out.background = s.background;
    const std::size_t n = std::min(count, s.shapes.size());
    if (s.width <= 0 || s.height <= 0 || s.width > MAX_REDUCED_SIDE || s.height > MAX_REDUCED_SIDE)
        out.shapes.assign(s.shapes.begin(), s.shapes.begin() + static_cast<std::ptrdiff_t>(n));
    else
        out.shapes = joinedShapes(shownShapes(s, n), s.width, s.height);
    return out;
}

std::string svgOf(const scene& whole, std::size_t count)
{
    const scene s = visibleShapes(whole, count);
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
    attribute(out, "viewBox", box);
    attribute(out, "font-family", "DejaVu Sans, Arial, sans-serif");
    attribute(out, "shape-rendering", "crispEdges");
    out += ">\n<rect";
    attribute(out, "id", "background");
    attribute(out, "x", "0");
    attribute(out, "y", "0");
    attribute(out, "width", width);
    attribute(out, "height", height);
    attribute(out, "fill", hex(s.background));
    out += "/>\n";
    const std::size_t n = s.shapes.size();
    // One clip path per distinct clip area, each shape naming its own.
    std::vector<pixelArea> clips;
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
            attribute(out, "id", "clip" + std::to_string(j + 1));
            out += "><rect";
            attribute(out, "x", number(c.left));
            attribute(out, "y", number(c.top));
            attribute(out, "width", number(std::max(0, c.right - c.left)));
            attribute(out, "height", number(std::max(0, c.bottom - c.top)));
            out += "/></clipPath>\n";
        }
        out += "</defs>\n";
    }
    for (std::size_t i = 0; i < n; ++i) {
        const shape& d = s.shapes[i];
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
