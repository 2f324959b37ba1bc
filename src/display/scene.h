// A recorded drawing: the shapes a canvas was asked to draw, kept as data, so that the screen,
// a PNG and an SVG file are made from the same list and never disagree.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "display/canvas.h"

namespace quarvane {

enum class shapeKind { rectangle, ellipse, line, text };

// Columns [left, right) and rows [top, bottom) of a picture; empty when right <= left or
// bottom <= top.
struct pixelArea {
    int left = 0, top = 0, right = 0, bottom = 0;
    [[nodiscard]] bool isEmpty() const { return right <= left || bottom <= top; }
    friend bool operator==(const pixelArea&, const pixelArea&) = default;
};

// One drawing call with the colours it was made with, in the pixels of its scene.
struct shape {
    shapeKind kind = shapeKind::rectangle;
    // rectangle and ellipse: two corners as given (any order, the higher ones exclusive);
    // line: its two end points; text: the anchor point on the baseline in (x1, y1).
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    colour brush;                       // fill of a rectangle or an ellipse
    colour pen;                         // outline, line and text colour
    std::string text;                   // text only
    int size = 0;                       // text only: character height in pixels
    textAnchor anchor = textAnchor::start;
    bool upright = false;               // text only: reads from bottom to top
    bool clipped = false;               // drawn only inside clip, as on an image of that size
    pixelArea clip;
    // Drawn through a 2-D frame: the shape's place in plot coordinates ([px0, px1] x [py0, py1];
    // a point for a marker), from which it can be drawn again on another frame.
    bool inPlot = false;
    double px0 = 0, px1 = 0, py0 = 0, py1 = 0;
    friend bool operator==(const shape&, const shape&) = default;
};

// A picture of width x height pixels on a background colour. An animation marks its steps:
// the picture at step i (0 the start) is the first steps[i] shapes, and the last step shows
// every shape, including what was drawn after its mark. A replay draws such a prefix.
// The frame of a recorded 2-D view: the ranges of its two axes as the run asked for them (before
// any widening to equal scales) and their names; present is false for any other picture.
struct plotFrame {
    bool present = false;
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    std::string nameX, nameY;
};

struct scene {
    int width = 0;
    int height = 0;
    colour background = colours::white;
    std::vector<shape> shapes;
    std::vector<std::size_t> steps;
    plotFrame plot;                     // a 2-D view's frame, not part of the shape list

    // Marks the end of a step: the shapes recorded so far make its picture.
    void endStep() { steps.push_back(shapes.size()); }
    // Index of the last step, 0 without steps.
    [[nodiscard]] std::size_t lastStep() const { return steps.empty() ? 0 : steps.size() - 1; }
    // Number of shapes in the picture at step i; from the last step on, every shape.
    [[nodiscard]] std::size_t shapesAt(std::size_t i) const;
};

// The part of a picture of the given size that a rectangle or an ellipse covers, with its
// corners ordered and cut to just outside the picture (the clip is not applied).
[[nodiscard]] pixelArea areaOf(const shape& s, int width, int height);

// A canvas that records every shape into a scene, shifted by (left, top), and passes the same
// shifted shape on to another canvas when one is given (the screen). Its own client area is
// width x height; with clip, what falls outside that area is not drawn, as on an image of that
// size. Several recorders may share one scene, each over its own part of it.
class recordingCanvas : public canvas {
public:
    recordingCanvas(scene& target, int left, int top, int width, int height, canvas* screen = nullptr,
                    bool clip = false);

    void setBrushColour(colour c) override;
    void setBrushStyle(brushStyle s) override;
    void setPenColour(colour c) override;
    void rectangle(int x1, int y1, int x2, int y2) override;
    void ellipse(int x1, int y1, int x2, int y2) override;
    void line(int x1, int y1, int x2, int y2) override;
    void text(int x, int y, const std::string& s, int size, textAnchor anchor, bool upright) override;
    int clientWidth() const override { return width_; }
    int clientHeight() const override { return height_; }
    void repaint() override;
    void plotPlace(double x0, double x1, double y0, double y1) override;

    int left() const { return left_; }
    int top() const { return top_; }

private:
    void record(shape s);

    scene* scene_;
    int left_, top_, width_, height_;
    canvas* screen_;
    bool clip_;
    colour brush_ = colours::white;
    colour pen_ = colours::black;
    bool placed_ = false;               // plotPlace was called for the next shape
    double place_[4] = {0, 0, 0, 0};
};

// The scene as text, one line per shape ("rect 1 2 3 4 #0000ff #00ffff", "ellipse ...",
// "line x1 y1 x2 y2 #pen", "text x y size start|middle|end flat|upright #pen the text"), after a
// first line "scene WIDTH HEIGHT #background" and with a line "step N" at each step's end:
// small fixtures for tests and a readable dump.
[[nodiscard]] std::string sceneText(const scene& s);

// Draws shapes [0, count) of a scene on a canvas, in order, the way they were recorded.
void replay(const scene& s, std::size_t count, canvas& target);

}  // namespace quarvane
