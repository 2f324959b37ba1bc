// The contraction run: working file, compilation, the three kinds of pass loop, result lines.
#include "runs/contractionrun.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include "compile/contractor.h"
#include "compile/filewrite.h"
#include "compile/problemoptions.h"
#include "display/Repere.h"
#include "engine/schedule.h"
#include "display/pixels.h"
#include "runs/numberformat.h"

namespace {

constexpr double CLOCK_SCALE = 0.001;        // milliseconds to seconds
constexpr double IMAGE_HEIGHT_FACTOR = 3.5;  // 2-D view height, in add-variable button heights
constexpr int MARKER_RADIUS = 2;
constexpr colour MARKER_COLOUR = colours::red;   // shows on the yellow box and on the blue around it

std::vector<std::string> namesOf(const contractor& problem)
{
    return std::vector<std::string>(problem.inputNames.begin(), problem.inputNames.end());
}

void runWithoutViewMode(runView& view, contractor& problem, box& inputs, box& outputs)
{
    contractionOptions options;
    options.tolerance = PRECISION_WITHOUT_VIEW;
    options.schedule = view.schedule();
    (void)problem.contractToFixpoint(inputs, outputs, options);
    if (!view.logOption()) return;
    // The contractor deletes its log when the run ends, before an editor could read it: the
    // editor gets a copy that stays until the next run replaces it.
    const std::string directory = view.workDirectory();
    std::error_code error;
    std::filesystem::copy_file(workFilePath(directory, WORK_LOG_FILE), workFilePath(directory, WORK_LOG_COPY),
                               std::filesystem::copy_options::overwrite_existing, error);
    view.openInEditor(workFilePath(directory, WORK_LOG_COPY));
}

// Returns false when the run stops at one of its axis checks.
bool runTwoD(runView& view, contractor& problem, box& inputs, box& outputs, int& passes)
{
    std::string nameY = view.axisVariableY();
    std::string nameX = view.axisVariableX();
    // Axes never chosen: the problem's first two visualization variables, when it lists them.
    const std::vector<std::string> listed = readProblemOptions().visualized;
    if (nameY.empty() && nameX.empty() && listed.size() >= 2) {
        nameX = listed[0];
        nameY = listed[1];
    }
    int y = -1;
    int x = -1;
    problem.findAxisIndices(nameY, nameX, x, y);
    if (y == -1 || y > inputs.size()) {
        view.addMemoLine(nameY + " Variable  don't exist");
        return false;
    }
    if (x == -1 || x > inputs.size()) {
        view.addMemoLine(nameX + " Variable  don't exist");
        return false;
    }
    // Equal bounds give a frame without height or width (an empty component has 0 and 0).
    if (inputs.item(y).lo == inputs.item(y).hi) {
        view.addMemoLine(nameY + " Variable can't be drawn");
        return false;
    }
    if (inputs.item(x).lo == inputs.item(x).hi) {
        view.addMemoLine(nameX + " Variable can't be drawn");
        return false;
    }

    canvas& image = view.image2D();
    view.enterDisplayState();
    const controlBounds button = view.variableButtonBounds();
    view.placeImage2D({button.left, button.top, 2 * button.width,
                       static_cast<int>(IMAGE_HEIGHT_FACTOR * button.height)});
    // The view is recorded as it is drawn: axes around the plot, then every pass.
    repereView drawing(image.clientWidth(), image.clientHeight(), inputs.item(x).lo, inputs.item(x).hi,
                       inputs.item(y).lo, inputs.item(y).hi, nameX, nameY, &image);
    const RepereFrame& frame = drawing.frame;
    DrawRepereBox(frame, inputs, colours::blue, colours::blue, brushStyle::solid, x, y);
    view.showImage2D();
    view.showAxisLabels("Y : " + nameY, "X : " + nameX);
    drawing.picture.endStep();   // the start: the axes and the initial box

    box previousInputs = inputs;
    box previousOutputs = outputs;
    double change = std::numeric_limits<double>::infinity();
    while (!inputs.isEmpty() && change > PRECISION_WITH_VIEW) {
        DrawRepereBox(frame, inputs, colours::blue, colours::aqua, brushStyle::solid, x, y);
        problem.contractOnce(inputs, outputs);
        DrawRepereBox(frame, inputs, colours::yellow, colours::yellow, brushStyle::solid, x, y);
        image.repaint();
        drawing.picture.endStep();
        ++passes;
        change = boxMovement(previousInputs, inputs, previousOutputs, outputs);
        previousInputs = inputs;
        previousOutputs = outputs;
    }
    DrawRepereBox(frame, inputs, colours::yellow, colours::yellow, brushStyle::solid, x, y);
    if (!inputs.isEmpty())
        DrawRepereMarker(frame, midpoint(inputs.item(x)), midpoint(inputs.item(y)), MARKER_COLOUR, MARKER_RADIUS);
    view.keepScene2D(drawing.picture);
    return true;
}

void runOneD(runView& view, contractor& problem, box& inputs, box& outputs, int& passes)
{
    projectionView& bars = view.projections();
    bars.VariableNames = namesOf(problem);
    // The problem's visualization variables, when it lists them, are the bars, in that order.
    std::vector<int> shown;
    for (const std::string& name : readProblemOptions().visualized)
        for (std::size_t k = 1; k < bars.VariableNames.size(); ++k)
            if (bars.VariableNames[k] == name) shown.push_back(static_cast<int>(k));
    const auto shownPart = [&shown](const box& b) {
        if (shown.empty() || b.size() == 0) return b;
        box part(static_cast<int>(shown.size()));   // empty components, kept for an empty box
        if (b.isEmpty()) return part;
        for (std::size_t j = 0; j < shown.size(); ++j)
            if (shown[j] <= b.size()) part.items[j] = b.item(shown[j]);
        return part;
    };
    if (!shown.empty()) {
        std::vector<std::string> names{bars.VariableNames[0]};
        for (int k : shown) names.push_back(bars.VariableNames[static_cast<std::size_t>(k)]);
        bars.VariableNames = names;
    }
    bars.DisplayedBox = shownPart(inputs);
    view.buildProjectionImages();
    view.enterDisplayState();

    box previousInputs = inputs;
    box previousOutputs = outputs;
    box leftPieces;
    box rightPieces;
    double change = std::numeric_limits<double>::infinity();
    while (!inputs.isEmpty() && change > PRECISION_WITH_VIEW) {
        problem.contractOnce(inputs, outputs);
        RemovedPieces(shownPart(inputs), shownPart(previousInputs), leftPieces, rightPieces);
        PaintProjections(bars, leftPieces, colours::black, colours::blue);
        PaintProjections(bars, rightPieces, colours::black, colours::blue);
        ++passes;
        change = boxMovement(previousInputs, inputs, previousOutputs, outputs);
        previousInputs = inputs;
        previousOutputs = outputs;
    }
    bars.DisplayedBox = shownPart(inputs);
    if (!bars.DisplayedBox.isEmpty())
        PaintProjections(bars, bars.DisplayedBox, colours::yellow, colours::yellow);
    RefreshProjections(bars.ProjectionImages);
}

}  // namespace

std::string workFilePath(const std::string& workDirectory, const std::string& name)
{
    if (workDirectory.empty()) return name;
    const char last = workDirectory.back();
    if (last == '/' || last == '\\') return workDirectory + name;
    return workDirectory + "/" + name;
}

std::string workDirectoryFailure(const std::string& workDirectory)
{
    const std::string probe = workFilePath(workDirectory, ".quarvane-write-test-" + std::to_string(::getpid()));
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST)
        return "cannot write the working directory " + workDirectory + ": " + systemReason(errno);
    if (fd >= 0) ::close(fd);
    ::unlink(probe.c_str());
    return {};
}

void runContraction(runView& view)
{
    const std::string directory = view.workDirectory();
    const std::string workFile = workFilePath(directory, WORK_PROBLEM_FILE);
    if (view.useNotepad() && view.problemFileName().empty()) return;
    // Every file of the run goes in the working directory: a folder that takes no file ends the
    // run with that reason rather than with the compile stages' missing files.
    std::string failure = workDirectoryFailure(directory);
    if (failure.empty())
        failure = view.useNotepad() ? view.copyProblemFile(view.problemFileName(), workFile)
                                    : view.saveProblemLists(workFile);
    if (!failure.empty()) {
        if (view.displayStateShowing()) view.backToEdit();
        view.setMemoText(failure + "\n");
        return;
    }
    if (view.displayStateShowing()) view.backToEdit();
    view.setMemoText("Please wait during initialisation\t\n");

    view.clockMilliseconds();   // t0: the compilation time is not reported
    contractor problem(workFile);
    const long t1 = view.clockMilliseconds();
    if (!problem.compileMessage.empty()) {
        view.clearMemo();
        view.setMemoText(problem.compileMessage);
        return;
    }

    view.clearMemo();
    box inputs;
    box outputs;
    (void)problem.loadDomains(inputs, outputs);
    int passes = 0;
    switch (view.viewMode()) {
    case 1:
        if (!runTwoD(view, problem, inputs, outputs, passes)) return;
        break;
    case 2:
        runOneD(view, problem, inputs, outputs, passes);
        break;
    default:
        runWithoutViewMode(view, problem, inputs, outputs);
        break;
    }
    const long t2 = view.clockMilliseconds();
    const char separator = view.decimalSeparator();
    view.addMemoLine(timeLine(passes, elapsedSeconds(t1, t2), separator));
    const std::string solutionFailure = problem.writeSolution(inputs, outputs);
    if (!solutionFailure.empty()) view.addMemoLine(solutionFailure);
    if (view.useNotepad()) {
        view.openInEditor(workFilePath(directory, WORK_SOLUTION_FILE));
        return;
    }
    for (const std::string& line : resultLines(inputs, outputs, namesOf(problem), view.englishInterface(), separator))
        view.addMemoLine(line);
}

std::string timeLine(int passes, float seconds, char decimalSeparator)
{
    return "computation time : " + std::to_string(passes) + " contraction in : "
           + formatNumber(static_cast<double>(seconds), decimalSeparator);
}

float elapsedSeconds(long t1, long t2)
{
    return toSingle(static_cast<double>(t2 - t1) * CLOCK_SCALE);
}

std::string emptyBoxText(bool english)
{
    return english ? "empty box: there is no solution in interval's domains"
                   : "Boite vide: Il n'y a pas de solution dans ces domaines intervalles";
}

namespace {
bool hasEmptyComponent(const box& b)
{
    for (int k = 1; k <= b.size(); ++k)
        if (b.item(k).empty) return true;
    return false;
}
}  // namespace

bool noSolution(const box& inputs, const box& outputs)
{
    return hasEmptyComponent(inputs) || hasEmptyComponent(outputs);
}

std::vector<std::string> resultLines(const box& inputs, const box& outputs, const std::vector<std::string>& names,
                                     bool english, char decimalSeparator)
{
    if (noSolution(inputs, outputs)) return {emptyBoxText(english)};
    std::vector<std::string> lines;
    for (int k = 1; k <= inputs.size(); ++k) {
        const std::size_t entry = static_cast<std::size_t>(k);
        const std::string& name = entry < names.size() ? names[entry] : std::string();
        const interval& v = inputs.item(k);
        lines.push_back(name + " in [" + formatNumber(v.lo, decimalSeparator) + ";"
                        + formatNumber(v.hi, decimalSeparator) + "]");
    }
    return lines;
}

std::string projectionHint(const projectionView& view, int k, char decimalSeparator)
{
    if (k < 1 || k >= static_cast<int>(view.VariableNames.size()) || k > view.DisplayedBox.size()) return {};
    const interval& v = view.DisplayedBox.item(k);
    return view.VariableNames[static_cast<std::size_t>(k)] + " [" + formatNumber(v.lo, decimalSeparator) + " , "
           + formatNumber(v.hi, decimalSeparator) + " ]";
}

long processClockMilliseconds()
{
    const std::clock_t ticks = std::clock();
    if (ticks == static_cast<std::clock_t>(-1)) return 0;
    return static_cast<long>(static_cast<double>(ticks) * 1000.0 / CLOCKS_PER_SEC);
}
