// The display code's canvas over the picture of one image control.
#pragma once

#include <QColor>

#include <cstddef>
#include <string>

#include "display/canvas.h"
#include "display/scene.h"

namespace platform {

class TImage;

// Draws on the picture of a TImage in the manner of the form library's canvas: rectangles are
// filled with the brush and outlined with a one-pixel pen, the second corner exclusive.
// A canvas made with ownsImage frees its image when it goes, unless the image was released.
class QtCanvas : public quarvane::canvas {
public:
    explicit QtCanvas(TImage& image, bool ownsImage = false);
    ~QtCanvas() override;
    QtCanvas(const QtCanvas&) = delete;
    QtCanvas& operator=(const QtCanvas&) = delete;

    void setBrushColour(quarvane::colour c) override;
    void setBrushStyle(quarvane::brushStyle s) override;
    void setPenColour(quarvane::colour c) override;
    void rectangle(int x1, int y1, int x2, int y2) override;
    void ellipse(int x1, int y1, int x2, int y2) override;
    void line(int x1, int y1, int x2, int y2) override;
    void text(int x, int y, const std::string& s, int size, quarvane::textAnchor anchor, bool upright) override;
    int clientWidth() const override;
    int clientHeight() const override;
    void repaint() override;
    void draw(const quarvane::shape& s) override;

    // Repaints the picture from the first count shapes of a recorded scene, on its background.
    void showScene(const quarvane::scene& s, std::size_t count);

    TImage& image() const { return *image_; }
    // Gives up the ownership of the image and returns it.
    TImage* release();

private:
    quarvane::colour shownColour(quarvane::colour c) const;   // the button face colour is the platform's own
    static QColor toQColor(quarvane::colour c);
    quarvane::shape current(quarvane::shapeKind kind, int x1, int y1, int x2, int y2) const;   // in the colours set
    void fitPicture();   // the picture follows the control's size, even while it is hidden

    TImage* image_;
    bool owns_;
    quarvane::colour brushColour_ = quarvane::colours::white;
    quarvane::colour penColour_ = quarvane::colours::black;
};

} // namespace platform
