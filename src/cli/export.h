// Pictures from the command-line runner: the 2-D view of a run's result as an SVG or PNG file
// (--svg FILE, --png FILE, --axes X,Y).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "display/scene.h"
#include "interval/box.h"
#include "runs/headlessrun.h"
#include "search/paving.h"

namespace quarvane { class repereView; }

struct exportOptions {
    std::string svgPath;                  // --svg FILE
    std::string pngPath;                  // --png FILE
    std::string axisX, axisY;             // --axes X,Y; empty: the first two input variables
    [[nodiscard]] bool wanted() const { return !svgPath.empty() || !pngPath.empty(); }
};

// Reads "X,Y" into the axis names; false for anything but two non-empty names.
bool parseAxes(const std::string& text, exportOptions& options);

// Size of the exported 2-D view, that of the window's view at its design size.
inline constexpr int EXPORT_WIDTH = 626;
inline constexpr int EXPORT_HEIGHT = 311;

// The 2-D view of a result: on the frame of the initial domains of the two axis variables, the
// initial box in blue, the final box in yellow and the red marker at its centre (no final box
// when it is empty). A domain that is unbounded or a single value takes its frame from the
// final box, widened to a unit range when that is a single value too. False, with the reason in
// error, when an axis variable is unknown or no frame can be found.
bool resultScene(const quarvane::box& initial, const quarvane::box& final, const std::vector<std::string>& names,
                 const exportOptions& options, quarvane::scene& picture, std::string& error);

// Writes the pictures the options ask for, each replaced whole or written into a device, FIFO
// or socket as replaceFileText does; false, with the reason in error ("cannot write PATH:
// REASON"), when one cannot be written.
bool writePictures(const quarvane::scene& picture, const exportOptions& options, std::string& error);

// Writes a scene as PNG as writePictures does; false, with the reason in error, when that build
// has no PNG writer or the file cannot be written.
bool writeScenePng(const quarvane::scene& picture, const std::string& path, std::string& error);

// The result's 2-D view written to the pictures the options ask for; false, with the reason in
// error, when it cannot be drawn or written.
bool exportResult(const quarvane::headlessResult& result, const exportOptions& options, std::string& error);

// The 2-D view of a paving, box by box in paving order: the initial box in blue, then each box
// in the colour the window gives its label (inner green, boundary yellow, unexplored aqua).
class pavingPicture {
public:
    pavingPicture();
    ~pavingPicture();
    pavingPicture(const pavingPicture&) = delete;
    pavingPicture& operator=(const pavingPicture&) = delete;

    // Sets the frame up as resultScene does; false, with the reason in error, when it cannot.
    bool begin(const quarvane::box& initial, const std::vector<std::string>& names, const exportOptions& options,
               std::string& error);
    // Draws one box of the paving (components items[0] .. items[dim - 1]); nothing before begin.
    void add(quarvane::boxLabel label, const quarvane::interval* items, int dim);
    // Writes the pictures; false, with the reason in error, when one cannot be written.
    bool finish(const exportOptions& options, std::string& error);

private:
    std::unique_ptr<quarvane::repereView> view_;
    int x_ = 1;
    int y_ = 2;
};
