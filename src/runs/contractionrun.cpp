// The contraction run: working file, compilation, the three kinds of pass loop, result lines.
#include "runs/contractionrun.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <functional>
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
#include "frontend/Flexbisontotree.h"
#include "display/Repere.h"
#include "engine/schedule.h"
#include "display/pixels.h"
#include "runs/numberformat.h"

namespace quarvane {

namespace {

constexpr double CLOCK_SCALE = 0.001;        // milliseconds to seconds
constexpr int MARKER_RADIUS = 2;
// Shapes a 1-D view records pass by pass, at most (some tens of megabytes).
constexpr std::size_t MAX_RECORDED_SHAPES = 1000000;
constexpr colour MARKER_COLOUR = colours::red;   // shows on the yellow box and on the blue around it

std::vector<std::string> namesOf(const contractor& problem)
{
    return std::vector<std::string>(problem.inputNames.begin(), problem.inputNames.end());
}

// The one contraction of every view mode: the fixpoint loop of the run without view, with the
// request's schedule; after each pass `drawPass` draws (views only) and the view hears of the
// progress, which may stop the run.
contractionResult contract(const runRequest& request, runView& view, contractor& problem, box& inputs,
                           box& outputs, int& passes, const std::function<void(const box&)>& drawPass)
{
    contractionOptions options;
    options.schedule = request.schedule;
    options.tolerance = PRECISION_WITHOUT_VIEW;
    options.firstPass = true;
    const long start = view.clockMilliseconds();
    options.observer = [&](const passReport& report) {
        if (drawPass) drawPass(report.inputs);
        ++passes;
        runProgress progress;
        progress.passes = passes;
        progress.movement = report.movement;
        progress.seconds = static_cast<double>(view.clockMilliseconds() - start) * CLOCK_SCALE;
        return view.passDone(progress);
    };
    return problem.contractToFixpoint(inputs, outputs, options);
}

// The axis checks of a 2-D run, in their order; "" when both axes can be drawn.
std::string axisFailure(const std::string& nameY, const std::string& nameX, int y, int x, const box& inputs)
{
    if (y == -1 || y > inputs.size()) return nameY + " Variable  don't exist";
    if (x == -1 || x > inputs.size()) return nameX + " Variable  don't exist";
    // Equal bounds give a frame without height or width (an empty component has 0 and 0).
    if (inputs.item(y).lo == inputs.item(y).hi) return nameY + " Variable can't be drawn";
    if (inputs.item(x).lo == inputs.item(x).hi) return nameX + " Variable can't be drawn";
    return {};
}

// Returns false when the run stops at one of its axis checks.
bool runTwoD(const runRequest& request, runView& view, contractor& problem, box& inputs, box& outputs,
             runResult& result, contractionResult& contracted)
{
    std::string nameY = request.axisVariableY;
    std::string nameX = request.axisVariableX;
    // Axes never chosen: the problem's first two visualization variables, when it lists them.
    const std::vector<std::string>& listed = problem.lists.visualized;
    if (nameY.empty() && nameX.empty() && listed.size() >= 2) {
        nameX = listed[0];
        nameY = listed[1];
    }
    int y = -1;
    int x = -1;
    problem.findAxisIndices(nameY, nameX, x, y);
    const std::string failure = axisFailure(nameY, nameX, y, x, inputs);
    if (!failure.empty()) {
        result.status = runStatus::axisRefused;
        result.lines.push_back(failure);
        return false;
    }

    canvas& image = view.begin2D("Y : " + nameY, "X : " + nameX);
    // The view is recorded as it is drawn: axes around the plot, then every pass.
    repereView drawing(image.clientWidth(), image.clientHeight(), inputs.item(x).lo, inputs.item(x).hi,
                       inputs.item(y).lo, inputs.item(y).hi, nameX, nameY, &image);
    const RepereFrame& frame = drawing.frame;
    DrawRepereBox(frame, inputs, colours::blue, colours::blue, brushStyle::solid, x, y);
    image.repaint();
    drawing.picture.endStep();   // the start: the axes and the initial box

    // What a pass removed keeps the blue with an aqua outline; what remains is yellow.
    box previous = inputs;
    contracted = contract(request, view, problem, inputs, outputs, result.passes, [&](const box& now) {
        DrawRepereBox(frame, previous, colours::blue, colours::aqua, brushStyle::solid, x, y);
        DrawRepereBox(frame, now, colours::yellow, colours::yellow, brushStyle::solid, x, y);
        image.repaint();
        drawing.picture.endStep();
        previous = now;
    });
    DrawRepereBox(frame, inputs, colours::yellow, colours::yellow, brushStyle::solid, x, y);
    if (!inputs.isEmpty())
        DrawRepereMarker(frame, midpoint(inputs.item(x)), midpoint(inputs.item(y)), MARKER_COLOUR, MARKER_RADIUS);
    image.repaint();
    result.picture = drawing.picture;
    return true;
}

void runOneD(const runRequest& request, runView& view, contractor& problem, box& inputs, box& outputs,
             runResult& result, contractionResult& contracted)
{
    projectionView bars;
    bars.VariableNames = namesOf(problem);
    // The problem's visualization variables, when it lists them, are the bars, in that order.
    std::vector<int> shown;
    for (const std::string& name : problem.lists.visualized)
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
    std::size_t longest = 0;
    for (std::size_t j = 1; j < bars.VariableNames.size(); ++j) longest = std::max(longest, bars.VariableNames[j].size());
    bars.Layout = barLayoutFor(static_cast<int>(bars.VariableNames.size()) - 1, request.bars1D.width,
                               request.bars1D.height, longest);
    int k = 0;
    BuildProjectionImages(bars, [&view, &k](int left, int top, int width, int height) {
        return view.projectionImage(++k, left, top, width, height);
    });
    view.begin1D(bars.Picture);
    RefreshProjections(bars.ProjectionImages);

    box previous = shownPart(inputs);
    box leftPieces;
    box rightPieces;
    // The recording keeps every pass's pieces up to a bound; beyond it (thousands of bars over
    // thousands of passes) the pieces are only drawn, and the recording gets at the end what
    // all the passes removed, so that it still shows the final picture.
    bool capped = false;
    contracted = contract(request, view, problem, inputs, outputs, result.passes, [&](const box& now) {
        const box part = shownPart(now);
        RemovedPieces(part, previous, leftPieces, rightPieces);
        if (bars.Picture.shapes.size() < MAX_RECORDED_SHAPES) {
            PaintProjections(bars, leftPieces, colours::black, colours::blue);
            PaintProjections(bars, rightPieces, colours::black, colours::blue);
        } else {
            capped = true;
            DrawProjections(leftPieces, bars.ReferenceBox, bars.ProjectionImages, colours::black, colours::blue);
            DrawProjections(rightPieces, bars.ReferenceBox, bars.ProjectionImages, colours::black, colours::blue);
        }
        RefreshProjections(bars.ProjectionImages);
        previous = part;
    });
    if (capped && !shownPart(inputs).isEmpty()) {
        RemovedPieces(shownPart(inputs), bars.ReferenceBox, leftPieces, rightPieces);
        PaintProjections(bars, leftPieces, colours::black, colours::blue);
        PaintProjections(bars, rightPieces, colours::black, colours::blue);
    }
    bars.DisplayedBox = shownPart(inputs);
    if (!bars.DisplayedBox.isEmpty()) PaintProjections(bars, bars.DisplayedBox, colours::yellow, colours::yellow);
    RefreshProjections(bars.ProjectionImages);
    result.referenceBox = bars.ReferenceBox;
    result.projectionNames = bars.VariableNames;
    result.projectionBox = bars.DisplayedBox;
    result.picture = std::move(bars.Picture);
}

// Keeps the log for the editor: the contractor deletes its own when the run ends.
std::string copyOfLog(const std::string& directory)
{
    std::error_code error;
    std::filesystem::copy_file(workFilePath(directory, WORK_LOG_FILE), workFilePath(directory, WORK_LOG_COPY),
                               std::filesystem::copy_options::overwrite_existing, error);
    return workFilePath(directory, WORK_LOG_COPY);
}

// Runs f with the front end's diagnostics going to a temporary file, and returns them.
std::string capturingDiagnostics(const std::function<void()>& f)
{
    std::FILE* previous = diagnosticsStream();
    std::FILE* capture = std::tmpfile();
    setDiagnosticsStream(capture);
    f();
    setDiagnosticsStream(previous);
    std::string text;
    if (capture != nullptr) {
        std::rewind(capture);
        char block[4096];
        for (std::size_t n; (n = std::fread(block, 1, sizeof block, capture)) > 0;) text.append(block, n);
        std::fclose(capture);
    }
    return text;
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

int syntaxErrorLine(const std::string& compileMessage)
{
    const std::string mark = "line : ";
    const std::size_t at = compileMessage.find(mark);
    if (at == std::string::npos) return 0;
    long long counted = 0;
    std::size_t i = at + mark.size();
    if (i >= compileMessage.size() || compileMessage[i] < '0' || compileMessage[i] > '9') return 0;
    for (; i < compileMessage.size() && compileMessage[i] >= '0' && compileMessage[i] <= '9'; ++i)
        counted = std::min(counted * 10 + (compileMessage[i] - '0'), 1000000000LL);
    // The front end counts the lines it has finished; the error is on the next one.
    return static_cast<int>(counted + 1);
}

runResult runContraction(const runRequest& request, runView& view)
{
    runResult result;
    const std::string workFile = workFilePath(request.workDirectory, WORK_PROBLEM_FILE);
    view.clockMilliseconds();   // t0: the compilation time is not reported
    std::unique_ptr<contractor> compiled;
    result.diagnostics = capturingDiagnostics([&] { compiled = std::make_unique<contractor>(workFile); });
    contractor& problem = *compiled;
    const long t1 = view.clockMilliseconds();
    if (!problem.compileMessage.empty()) {
        result.status = runStatus::compileFailed;
        result.message = problem.compileMessage;
        result.syntaxErrorLine = syntaxErrorLine(problem.compileMessage);
        return result;
    }

    box inputs;
    box outputs;
    (void)problem.loadDomains(inputs, outputs);
    result.inputNames = namesOf(problem);
    contractionResult contracted;
    switch (request.viewMode) {
    case VIEW_2D:
        if (!runTwoD(request, view, problem, inputs, outputs, result, contracted)) return result;
        break;
    case VIEW_1D:
        runOneD(request, view, problem, inputs, outputs, result, contracted);
        break;
    default: {
        int passes = 0;
        contracted = contract(request, view, problem, inputs, outputs, passes, nullptr);
        result.passesDone = passes;
        if (request.logOption) result.logCopy = copyOfLog(request.workDirectory);
        break;
    }
    }
    if (request.viewMode == VIEW_2D || request.viewMode == VIEW_1D) result.passesDone = result.passes;
    const long t2 = view.clockMilliseconds();
    result.status = contracted.stoppedEarly ? runStatus::stopped : runStatus::contracted;
    result.lines.push_back(timeLine(result.passes, elapsedSeconds(t1, t2), request.decimalSeparator));
    result.solutionFailure = problem.writeSolution(inputs, outputs);
    if (!result.solutionFailure.empty()) result.lines.push_back(result.solutionFailure);
    for (const std::string& line : resultLines(inputs, outputs, result.inputNames, request.english,
                                               request.decimalSeparator))
        result.lines.push_back(line);
    result.inputs = inputs;
    result.outputs = outputs;
    return result;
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

}  // namespace quarvane
