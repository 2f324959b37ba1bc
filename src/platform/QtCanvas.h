// The display code's canvas over the picture of one image control.
#pragma once

#include <QColor>
#include <QRect>

#include "display/canvas.h"

namespace platform {

class TImage;

// Draws on the picture of a TImage in the manner of the form library's canvas: rectangles are
// filled with the brush and outlined with a one-pixel pen, the second corner exclusive.
// A canvas made with ownsImage frees its image when it goes, unless the image was released.
class QtCanvas : public canvas {
public:
    explicit QtCanvas(TImage& image, bool ownsImage = false);
    ~QtCanvas() override;
    QtCanvas(const QtCanvas&) = delete;
    QtCanvas& operator=(const QtCanvas&) = delete;

    void setBrushColour(colour c) override;
    void setBrushStyle(brushStyle s) override;
    void setPenColour(colour c) override;
    void rectangle(int x1, int y1, int x2, int y2) override;
    void ellipse(int x1, int y1, int x2, int y2) override;
    int clientWidth() const override;
    int clientHeight() const override;
    void repaint() override;

    TImage& image() const { return *image_; }
    // Gives up the ownership of the image and returns it.
    TImage* release();

private:
    QColor toQColor(colour c) const;
    void fitPicture();   // the picture follows the control's size, even while it is hidden
    // Columns and rows from the lower to the higher coordinate, the higher ones excluded, cut to
    // the picture; an empty rectangle when nothing of it is inside.
    QRect clippedArea(int x1, int y1, int x2, int y2);

    TImage* image_;
    bool owns_;
    QColor brush_{Qt::white};
    QColor pen_{Qt::black};
};

} // namespace platform
