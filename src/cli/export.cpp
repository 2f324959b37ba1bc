// The command-line runner's pictures: options, the result's 2-D view, the SVG file, each picture
// file replaced as the solution file is (compile/filewrite.h).
#include "cli/export.h"

#include <cmath>

#include "compile/filewrite.h"
#include "display/Repere.h"
#include "display/svg.h"

using namespace quarvane;

// Turns a contraction result or a paving into a 2-D picture and writes it as SVG, PNG or both.
// frameOf picks two components and their ranges, and startView paints that frame blue. A result
// then gets its box and marker in one go through resultScene, while pavingPicture keeps the view
// between calls: begin, then add for each box, then finish. Both paths end in writePictures. The
// axes text must hold exactly one comma with text on both sides, so "x,y" passes while "x,", ",y"
// and "x,y,z" fail and leave the options unchanged.
bool parseAxes(const std::string& text, exportOptions& options)
{
    const std::size_t comma = text.find(',');
    if (comma == std::string::npos || comma == 0 || comma + 1 == text.size()
        || text.find(',', comma + 1) != std::string::npos)
        return false;
    options.axisX = text.substr(0, comma);
    options.axisY = text.substr(comma + 1);
    return true;
}

namespace {

// The search starts at 1 because entry 0 of the names is a placeholder; the index found is thus
// directly the component number in a box.
int componentOf(const std::vector<std::string>& names, const std::string& name)
{
    for (std::size_t k = 1; k < names.size(); ++k)
        if (names[k] == name) return static_cast<int>(k);
    return -1;
}

// The range of one axis: the initial domain when it is bounded and wider than a point, else
// the final one, else a unit range around the final point.
bool frameRange(const interval& initial, const interval& final, double& lo, double& hi)
{
    auto usable = [](const interval& v) {
        return !v.empty && std::isfinite(v.lo) && std::isfinite(v.hi) && v.hi > v.lo;
    };
    if (usable(initial)) {
        lo = initial.lo;
        hi = initial.hi;
        return true;
    }
    if (usable(final)) {
        lo = final.lo;
        hi = final.hi;
        return true;
    }
    // A final point at 3 gives the range 2.5 to 3.5. At 1e17 adding 0.5 is lost to rounding, so
    // both ends coincide and the last test refuses the axis.
    if (!final.empty && std::isfinite(final.lo) && final.lo == final.hi) {
        lo = final.lo - 0.5;
        hi = final.lo + 0.5;
        return hi > lo;
    }
    return false;
}

}  // namespace

namespace {

// The axis components and the frame of the 2-D view of a result or a paving.
struct viewFrame {
    // Component numbers count from 1; these defaults stand when no axes were named.
    int x = 1, y = 2;
    std::string nameX, nameY;
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
};

bool frameOf(const box& initial, const box& final, const std::vector<std::string>& names,
             const exportOptions& options, viewFrame& f, std::string& error)
{
    if (!options.axisX.empty()) {
        f.x = componentOf(names, options.axisX);
        f.y = componentOf(names, options.axisY);
        // A name can be found and still lie beyond the box's components, so the index is checked
        // against the size before item() uses it.
        if (f.x == -1 || f.x > initial.size()) {
            error = options.axisX + " Variable  don't exist";
            return false;
        }
        if (f.y == -1 || f.y > initial.size()) {
            error = options.axisY + " Variable  don't exist";
            return false;
        }
    } else if (initial.size() < 2) {
        error = "the 2-D view needs two input variables; this problem has " + std::to_string(initial.size());
        return false;
    }
    auto nameOf = [&](int k) {
        return static_cast<std::size_t>(k) < names.size() ? names[static_cast<std::size_t>(k)] : std::string();
    };
    f.nameX = nameOf(f.x);
    f.nameY = nameOf(f.y);
    // An empty or shorter final box must not be indexed by the axis components; the ranges then
    // have to come from the initial domains.
    const bool noFinal = final.isEmpty() || final.size() < initial.size();
    const interval none;
    if (!frameRange(initial.item(f.x), noFinal ? none : final.item(f.x), f.x0, f.x1)) {
        error = f.nameX + " Variable can't be drawn";
        return false;
    }
    if (!frameRange(initial.item(f.y), noFinal ? none : final.item(f.y), f.y0, f.y1)) {
        error = f.nameY + " Variable can't be drawn";
        return false;
    }
    return true;
}

// The frame filled in blue: the initial box as the window draws it first.
std::unique_ptr<repereView> startView(const viewFrame& f)
{
    // Comparable axes are drawn on equal scales, so that a circle stays round.
    auto view = std::make_unique<repereView>(EXPORT_WIDTH, EXPORT_HEIGHT, f.x0, f.x1, f.y0, f.y1, f.nameX, f.nameY,
                                             nullptr, scaleChoice::automatic);
    // This box has just the two drawn components, in axis order: item 1 is horizontal and item 2
    // vertical, whatever the variables' own numbers are.
    box whole(2);
    whole.item(1) = interval(f.x0, f.x1);
    whole.item(2) = interval(f.y0, f.y1);
    DrawRepereRect(view->frame, whole, colours::blue, colours::blue, brushStyle::solid);
    view->picture.endStep();
    return view;
}

}  // namespace

bool resultScene(const box& initial, const box& final, const std::vector<std::string>& names,
                 const exportOptions& options, scene& picture, std::string& error)
{
    viewFrame f;
    if (!frameOf(initial, final, names, options, f, error)) return false;
    const std::unique_ptr<repereView> view = startView(f);
    // With an empty result the picture keeps only the blue frame, and the call still succeeds.
    if (!final.isEmpty() && final.size() >= initial.size()) {
        DrawRepereBox(view->frame, final, colours::yellow, colours::yellow, brushStyle::solid, f.x, f.y);
        DrawRepereMarker(view->frame, midpoint(final.item(f.x)), midpoint(final.item(f.y)), colours::red, 2);
    }
    view->picture.endStep();
    // The scene is assigned out because the view that owns it is destroyed on return.
    picture = view->picture;
    return true;
}

pavingPicture::pavingPicture() = default;
pavingPicture::~pavingPicture() = default;

bool pavingPicture::begin(const box& initial, const std::vector<std::string>& names, const exportOptions& options,
                          std::string& error)
{
    viewFrame f;
    // No final box exists yet, so both axes need a bounded initial domain wider than a point. On
    // failure view_ is not set by this call.
    if (!frameOf(initial, box(), names, options, f, error)) return false;
    x_ = f.x;
    y_ = f.y;
    view_ = startView(f);
    return true;
}

void pavingPicture::add(boxLabel label, const interval* items, int dim)
{
    // Without a view from begin, or with fewer items than an axis needs, the box is skipped.
    if (!view_ || x_ > dim || y_ > dim) return;
    // The colours of the window's paving.
    constexpr colour inner{0, 200, 0};
    constexpr colour solution{255, 0, 255};
    const colour c = label == boxLabel::inner      ? inner
                     : label == boxLabel::boundary ? colours::yellow
                     : label == boxLabel::solution ? solution
                                                   : colours::aqua;
    box xy(2);
    // The items count from 0 and the components from 1, so component 2 is read from items[1].
    xy.item(1) = items[x_ - 1];
    xy.item(2) = items[y_ - 1];
    DrawRepereRect(view_->frame, xy, c, c, brushStyle::solid);
}

bool pavingPicture::finish(const exportOptions& options, std::string& error)
{
    // A picture that was never begun counts as success and writes no file.
    if (!view_) return true;
    view_->picture.endStep();
    return writePictures(view_->picture, options, error);
}

// An empty path means that format was not asked for. The SVG goes first: if it fails, the PNG is
// not tried, but a failing PNG leaves the new SVG in place.
bool writePictures(const scene& picture, const exportOptions& options, std::string& error)
{
    if (!options.svgPath.empty()) {
        const std::string failure = replaceFileText(options.svgPath, svgOf(picture));
        if (!failure.empty()) {
            error = failure;
            return false;
        }
    }
    if (!options.pngPath.empty() && !writeScenePng(picture, options.pngPath, error)) return false;
    return true;
}

bool exportResult(const headlessResult& result, const exportOptions& options, std::string& error)
{
    scene picture;
    // The scene is complete before any file is touched, so a bad axis leaves existing pictures as
    // they were.
    if (!resultScene(result.initialInputs, result.inputs, result.inputNames, options, picture, error)) return false;
    return writePictures(picture, options, error);
}
