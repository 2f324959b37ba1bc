// The window's paving: compile on the window's thread, pave on a worker thread, draw and show
// the progress from a timer on the window's thread.
#include "app/PavingRun.h"

#include <algorithm>
#include <optional>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include "app/MainWindows.h"
#include "app/PavingOptionsForm.h"
#include "display/Projbox.h"
#include "display/Repere.h"
#include "platform/Controls.h"
#include "display/scene.h"
#include "platform/QtCanvas.h"
#include "search/pavingoutput.h"
#include "search/pavingproblem.h"
#include "search/pavingsummary.h"

using namespace quarvane;

namespace {

constexpr colour INNER_COLOUR{0, 200, 0};
constexpr colour SOLUTION_COLOUR{255, 0, 255};   // proven solutions
constexpr double IMAGE_HEIGHT_FACTOR = 3.5;   // as the contraction's 2-D view
constexpr int DRAW_PERIOD_MS = 40;
constexpr std::size_t BOXES_PER_TICK = 20000;
// The status bar is rewritten at most this often while a paving runs.
constexpr std::chrono::milliseconds PROGRESS_PERIOD{100};

// The status bar's words for a paving, and the memo's lines, in both languages.
struct progressTexts {
    const char* paving;      // "Paving: "
    const char* decided;     // " decided ("
    const char* proven;      // "proven "
    const char* inner;
    const char* boundary;
    const char* left;        // "), N left"
    const char* rate;        // "   N boxes/s"
    const char* time;        // "   Time: "
    const char* stopped;     // memo line of a paving stopped before its end
    const char* narrowAxes;  // memo line when the 2-D view has no two wide axes
};
const progressTexts PROGRESS_ENGLISH{"Paving: ", " decided (", "proven ", "inner ", "boundary ", " left",
                                     " boxes/s", "Time: ",
                                     "Paving stopped: the boxes not decided are shown as unexplored.",
                                     "The 2-D view needs two input variables with wide domains"};
const progressTexts PROGRESS_FRENCH{"Pavage : ", " tranchées (", "prouvées ", "intérieures ", "frontière ",
                                    " restantes", " boîtes/s", "Temps : ",
                                    "Pavage arrêté : les boîtes non tranchées sont « unexplored ».",
                                    "La vue 2D demande deux variables d'entrée aux domaines larges"};
const progressTexts& progressTextsFor(language lang) {
    return lang == language::french ? PROGRESS_FRENCH : PROGRESS_ENGLISH;
}

QString fromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Components count from 1, so the search skips slot 0 and 0 can mean "not found". With "x" in slot
// 1 and "y" in slot 2, "y" gives 2 and "z" gives 0.
int componentNamed(const std::vector<std::string>& names, const std::string& name) {
    for (std::size_t k = 1; k < names.size(); ++k)
        if (names[k] == name) return static_cast<int>(k);
    return 0;
}

// Stands for the 2-D view's plot in the frame's pixel mapping and keeps the last rectangle.
class rectangleCatcher : public canvas {
public:
    rectangleCatcher(int width, int height) : width_(width), height_(height) {}
    void setBrushColour(colour) override {}
    void setBrushStyle(brushStyle) override {}
    void setPenColour(colour) override {}
    void rectangle(int x1, int y1, int x2, int y2) override {
        caught.kind = shapeKind::rectangle;
        caught.x1 = x1;
        caught.y1 = y1;
        caught.x2 = x2;
        caught.y2 = y2;
    }
    void ellipse(int, int, int, int) override {}
    void line(int, int, int, int) override {}
    void text(int, int, const std::string&, int, textAnchor, bool) override {}
    int clientWidth() const override { return width_; }
    int clientHeight() const override { return height_; }
    void repaint() override {}

    shape caught;

private:
    int width_, height_;
};

}  // namespace

// Which boxes can change what the 2-D view shows. A paving of millions of boxes has most of them
// smaller than a pixel; drawing them all kept the window drawing for seconds after a stop and the
// recording took a gigabyte. Each pixel of the plot keeps the highest rank drawn over it
// (unexplored, then inner, then boundary: a pixel that holds both inner and boundary boxes shows
// the boundary, the less certain of the two; then solution: a proven solution, a box far
// narrower than a pixel as a rule, would otherwise vanish under the undecided boxes beside it),
// and a box is drawn only when it raises some pixel. A pixel is raised at most four times, so
// what waits to be drawn stays within four times the plot's pixels however many boxes come.
class PavingCommands::pixelCoverage {
public:
    pixelCoverage(const RepereFrame& view, int width, int height) : catcher_(width, height), xy_(2) {
        InitRepere(frame_, catcher_, view.horizontal.lo, view.horizontal.hi, view.vertical.lo, view.vertical.hi);
        ranks_.assign(static_cast<std::size_t>(std::max(width, 0)) * static_cast<std::size_t>(std::max(height, 0)), 0);
    }

    // Marks the box's pixels; true when it raised at least one, and must be drawn.
    bool raises(boxLabel label, const interval& x, const interval& y) {
        const unsigned char rank = label == boxLabel::solution   ? 4
                                   : label == boxLabel::boundary ? 3
                                   : label == boxLabel::inner    ? 2
                                                                 : 1;
        xy_.item(1) = x;
        xy_.item(2) = y;
        catcher_.caught.kind = shapeKind::line;   // no rectangle yet
        DrawRepereRect(frame_, xy_, colours::black, colours::black, brushStyle::solid);
        if (catcher_.caught.kind != shapeKind::rectangle) return false;
        const int width = catcher_.clientWidth();
        const pixelArea a = areaOf(catcher_.caught, width, catcher_.clientHeight());
        if (a.isEmpty()) return false;
        bool raised = false;
        for (int row = a.top; row < a.bottom; ++row) {
            unsigned char* pixel = ranks_.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(width);
            for (int column = a.left; column < a.right; ++column)
                if (pixel[column] < rank) {
                    pixel[column] = rank;
                    raised = true;
                }
        }
        return raised;
    }

private:
    rectangleCatcher catcher_;
    RepereFrame frame_;
    box xy_;
    std::vector<unsigned char> ranks_;   // row by row
};

// Keeps the summary and hands the boxes that change the 2-D view to the window's thread;
// called by the paver, one call at a time.
class PavingCommands::queueSink : public pavingSink {
public:
    explicit queueSink(PavingCommands& owner) : owner_(owner) {}
    void take(boxLabel label, const interval* items, int, std::string_view) override {
        owner_.summary_->add(items, label);
        if (!owner_.coverage_) return;
        const interval& x = items[owner_.axisX_ - 1];
        const interval& y = items[owner_.axisY_ - 1];
        if (!owner_.coverage_->raises(label, x, y)) return;
        const std::lock_guard<std::mutex> lock(owner_.mutex_);
        owner_.pending_.push_back({label, x, y});
    }

private:
    PavingCommands& owner_;
};

PavingCommands::PavingCommands(TForm1& form, QMenu* runMenu) : QObject(&form), form_(form) {
    Pave1 = runMenu->addAction(QString());
    Pave1->setObjectName(QStringLiteral("Pave1"));
    Pave1->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F9));
    connect(Pave1, &QAction::triggered, this, &PavingCommands::PaveClick);
    PavingOptions1 = runMenu->addAction(QString());
    PavingOptions1->setObjectName(QStringLiteral("PavingOptions1"));
    connect(PavingOptions1, &QAction::triggered, this, &PavingCommands::PavingOptionsClick);
    timer_ = new QTimer(this);
    timer_->setInterval(DRAW_PERIOD_MS);
    connect(timer_, &QTimer::timeout, this, &PavingCommands::drain);
    // The contraction's Stop (Run > Stop, Esc) stops a paving too; so does the status bar's
    // button, which comes after the menus (PaveClick connects it).
    if (form_.StopRun1 != nullptr) connect(form_.StopRun1, &QAction::triggered, this, &PavingCommands::Stop);
    setLanguage(form.CurrentLanguage());
}

// The flag is raised before the join, so the wait lasts only until the paver notices it.
// Destroying a std::thread that is still joinable would end the program, and joining here, before
// the members go, keeps input_, settings_ and sink_ alive for the worker.
PavingCommands::~PavingCommands() {
    stop_.store(true);
    if (worker_.joinable()) worker_.join();
    qApp->removeEventFilter(this);
}

void PavingCommands::setLanguage(language lang) {
    const pavingTexts& t = pavingTextsFor(lang);
    Pave1->setText(QString::fromUtf8(t.pave));
    PavingOptions1->setText(QString::fromUtf8(t.options) + QStringLiteral("..."));
    // The status bar's figures of a paving, while they are still what it shows.
    if (!statusText_.isEmpty() && form_.StatusProgress != nullptr && form_.StatusProgress->text() == statusText_) {
        statusText_ = progressText(shown_, lang);
        form_.StatusProgress->setText(statusText_);
    }
}

QString PavingCommands::progressText(const progressFigures& f, language lang) {
    const progressTexts& t = progressTextsFor(lang);
    const std::int64_t decided = std::max<std::int64_t>(f.proven, 0) + f.inner + f.boundary;
    QString text = QString::fromUtf8(t.paving) + QString::number(decided) + QString::fromUtf8(t.decided);
    if (f.proven >= 0) text += QString::fromUtf8(t.proven) + QString::number(f.proven) + QStringLiteral(", ");
    text += QString::fromUtf8(t.inner) + QString::number(f.inner) + QStringLiteral(", ") +
            QString::fromUtf8(t.boundary) + QString::number(f.boundary) + QStringLiteral("), ") +
            QString::number(f.left) + QString::fromUtf8(t.left);
    const double rate = f.seconds > 0 ? static_cast<double>(decided) / f.seconds : 0;
    text += QStringLiteral("   ") + QString::number(rate, 'f', 0) + QString::fromUtf8(t.rate);
    QString seconds = QString::number(f.seconds, 'f', 1);
    seconds.replace(QLatin1Char('.'), QLocale().decimalPoint());
    text += QStringLiteral("   ") + QString::fromUtf8(t.time) + seconds + QStringLiteral(" s");
    return text;
}

void PavingCommands::showProgress(const progressFigures& figures) {
    shown_ = figures;
    statusText_ = progressText(figures, form_.CurrentLanguage());
    form_.StatusProgress->setText(statusText_);
}

void PavingCommands::PavingOptionsClick() {
    std::vector<std::string> variables;
    for (const QString& line : form_.ListBoxVariables->Items()) {
        const std::string name = declaredName(line.toStdString());
        if (!name.empty()) variables.push_back(name);
    }
    const lineList paving = form_.PavingLines();
    TFormPavingOptions dialog(&form_, form_.CurrentLanguage(), variables, readPavingChoice(paving));
    if (dialog.ShowModal() != QDialog::Accepted) return;
    form_.SetPavingLines(withPavingChoice(paving, dialog.choice()));
}

// Only raises the flag and returns; the run really ends when drain() sees done_ and calls
// finish(). stoppedByUser_ makes finish() add the "stopped" line.
void PavingCommands::Stop() {
    if (!Running()) return;
    stoppedByUser_ = true;
    stop_.store(true);
}

// Installed on the application only during a run, so Esc is caught whichever widget has the focus.
// Returning true swallows the key, so it does not also reach that widget.
bool PavingCommands::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && Running()) {
        Stop();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void PavingCommands::PaveClick() {
    // One thing at a time: a paving, or a contraction run (which offers its Stop meanwhile).
    if (Running() || (form_.StopRun1 != nullptr && form_.StopRun1->isEnabled())) return;
    form_.MessageMemo->Clear();
    if (form_.DisplayStateShowing()) form_.BitBtnRetourSaisieClick();
    std::string problemPath = form_.WorkFileName;
    std::string failure;
    if (form_.UseNotepad && !form_.ProblemFileName.empty())
        failure = form_.CopyProblemFile(form_.ProblemFileName, form_.WorkFileName);
    else
        failure = form_.ButtonSaveClick(form_.WorkFileName);
    if (!failure.empty()) {
        form_.MessageMemo->AddLine(fromUtf8(failure));
        return;
    }
    input_ = std::make_unique<pavingInput>();
    const std::string message = loadPavingInput(problemPath, *input_);
    if (!message.empty()) {
        form_.MessageMemo->SetText(fromUtf8(message));
        input_.reset();
        return;
    }
    const pavingProblem& problem = input_->problem;
    settings_ = pavingSettings{};
    settings_.bisected = input_->bisected;
    settings_.precision = input_->options.epsilonA;
    settings_.tolerance = input_->options.epsilonB;
    settings_.stop = &stop_;
    // Until a schedule is picked in the Run menu, the worklist with interval Newton.
    choosePavingSchedule(settings_, form_.ScheduleChosen ? std::optional(form_.RunSchedule) : std::nullopt);

    viewMode_ = form_.ViewMode;
    const std::vector<std::string>& names = problem.inputNames;
    if (viewMode_ == VIEW_2D) {
        axisX_ = componentNamed(names, form_.AxisVariableX);
        axisY_ = componentNamed(names, form_.AxisVariableY);
        if (axisX_ == 0 || axisY_ == 0 || axisX_ == axisY_) {
            const std::vector<int>& v = input_->visualized;
            axisX_ = v.size() >= 2 ? v[0] : 1;
            axisY_ = v.size() >= 2 ? v[1] : 2;
        }
        if (axisY_ > problem.inputs.size() || width(problem.inputs.item(axisX_)) <= 0 ||
            width(problem.inputs.item(axisY_)) <= 0) {
            form_.MessageMemo->AddLine(QString::fromUtf8(progressTextsFor(form_.CurrentLanguage()).narrowAxes));
            input_.reset();
            return;
        }
        form_.ToggleEditControls();
        form_.BitBtnRun->hide();
        form_.BitBtnRetourSaisie->show();
        const QPushButton* b = form_.BitBtnSaisieVar;
        platform::setBounds(form_.Image2D, b->x(), b->y(), 2 * b->width(),
                            static_cast<int>(IMAGE_HEIGHT_FACTOR * b->height()));
        screen_ = std::make_unique<platform::QtCanvas>(*form_.Image2D);
        const interval& x = problem.inputs.item(axisX_);
        const interval& y = problem.inputs.item(axisY_);
        // Recorded only: the window's 2-D view draws the recording as it grows, at the size and
        // zoom the window has (and again whole when the window is resized during the paving).
        view2D_ = std::make_unique<repereView>(screen_->clientWidth(), screen_->clientHeight(), x.lo, x.hi, y.lo,
                                               y.hi, names[static_cast<std::size_t>(axisX_)],
                                               names[static_cast<std::size_t>(axisY_)], nullptr);
        form_.BeginLive2D();
        shapesShown_ = 0;
        DrawRepereBox(view2D_->frame, problem.inputs, colours::blue, colours::blue, brushStyle::solid, axisX_, axisY_);
        form_.Image2D->show();
        form_.Image2D->raise();
        platform::setCaption(form_.LabelY, fromUtf8("Y : " + names[static_cast<std::size_t>(axisY_)]));
        platform::setCaption(form_.LabelX, fromUtf8("X : " + names[static_cast<std::size_t>(axisX_)]));
        form_.LabelY->show();
        form_.LabelX->show();
        view2D_->picture.endStep();
        showNewShapes();
        coverage_ = std::make_unique<pixelCoverage>(view2D_->frame, view2D_->frame.image->clientWidth(),
                                                    view2D_->frame.image->clientHeight());
    }
    shown1D_ = input_->visualized;
    if (shown1D_.empty())
        for (int k = 1; k <= problem.inputs.size(); ++k) shown1D_.push_back(k);
    summary_ = std::make_unique<pavingSummary>(problem.inputs.size(),
                                               viewMode_ == VIEW_1D ? shown1D_ : input_->projected);
    summary_->setReach(settings_.precision);
    pending_.clear();
    stop_.store(false);
    done_.store(false);
    stoppedByUser_ = false;
    sink_ = std::make_unique<queueSink>(*this);
    // Zero before the worker starts, so that the first figures shown are not the last paving's.
    for (std::atomic<std::int64_t>* count :
         {&progress_.inner, &progress_.boundary, &progress_.solutions, &progress_.searched, &progress_.left})
        count->store(0);
    settings_.progress = &progress_;
    form_.MessageMemo->AddLine(QString::fromUtf8(pavingTextsFor(form_.CurrentLanguage()).running));
    Pave1->setEnabled(false);
    form_.Run2->setEnabled(false);
    form_.BitBtnRun->setEnabled(false);
    form_.StopRun1->setEnabled(true);
    connect(form_.ButtonStop, &QPushButton::clicked, this, &PavingCommands::Stop, Qt::UniqueConnection);
    form_.ButtonStop->show();
    // The status bar is this paving's from now on, whatever a run before left there.
    started_ = std::chrono::steady_clock::now();
    lastShown_ = started_;
    showProgress(progressFigures{});
    qApp->installEventFilter(this);
    worker_ = std::thread([this] {
        result_ = Paver(input_->problem, settings_, *sink_);
        done_.store(true);
    });
    timer_->start();
}

void PavingCommands::drawBoxes(const std::vector<decided>& boxes) {
    if (!view2D_) return;
    box xy(2);
    for (const decided& d : boxes) {
        xy.item(1) = d.x;
        xy.item(2) = d.y;
        const colour c = d.label == boxLabel::inner      ? INNER_COLOUR
                         : d.label == boxLabel::boundary ? colours::yellow
                         : d.label == boxLabel::solution ? SOLUTION_COLOUR
                                                         : colours::aqua;
        DrawRepereRect(view2D_->frame, xy, c, c, brushStyle::solid);
    }
    if (!boxes.empty()) {
        view2D_->picture.endStep();
        showNewShapes();
    }
}

void PavingCommands::showNewShapes() {
    const std::vector<shape>& shapes = view2D_->picture.shapes;
    if (shapesShown_ >= shapes.size()) return;
    form_.Add2DShapes(std::vector<shape>(shapes.begin() + static_cast<std::ptrdiff_t>(shapesShown_), shapes.end()));
    shapesShown_ = shapes.size();
}

void PavingCommands::drain() {
    // Whether the paver had finished is read before the boxes, so none is left behind.
    const bool finished = done_.load();
    std::vector<decided> boxes;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (pending_.size() <= BOXES_PER_TICK || finished) {
            boxes.swap(pending_);
        } else {
            boxes.assign(std::make_move_iterator(pending_.begin()),
                         std::make_move_iterator(pending_.begin() + static_cast<std::ptrdiff_t>(BOXES_PER_TICK)));
            pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(BOXES_PER_TICK));
        }
    }
    drawBoxes(boxes);
    if (finished) {
        finish();
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    if (now - lastShown_ >= PROGRESS_PERIOD) {
        lastShown_ = now;
        progressFigures f;
        f.inner = progress_.inner.load(std::memory_order_relaxed);
        f.boundary = progress_.boundary.load(std::memory_order_relaxed);
        const std::int64_t proven = progress_.solutions.load(std::memory_order_relaxed);
        f.proven = proven > 0 ? proven : -1;
        f.left = std::max<std::int64_t>(progress_.left.load(std::memory_order_relaxed), 0);
        f.seconds = std::chrono::duration<double>(now - started_).count();
        showProgress(f);
    }
}

void PavingCommands::finish() {
    timer_->stop();
    worker_.join();
    qApp->removeEventFilter(this);
    Pave1->setEnabled(true);
    form_.Run2->setEnabled(true);
    form_.BitBtnRun->setEnabled(true);
    form_.StopRun1->setEnabled(false);
    form_.ButtonStop->hide();
    coverage_.reset();
    // The status bar keeps the paving's final figures; what was not decided is what is left.
    progressFigures last;
    last.inner = result_.inner;
    last.boundary = result_.boundary;
    last.proven = result_.solutions > 0 ? result_.solutions : -1;
    last.left = result_.unexplored;
    last.seconds = result_.seconds;
    showProgress(last);
    const pavingProblem& problem = input_->problem;
    if (view2D_) {
        // The proven solutions once more on top, whatever was drawn over their pixels since.
        if (summary_->solutionsKnown() && !summary_->solutions().empty()) {
            box xy(2);
            for (const box& s : summary_->solutions()) {
                xy.item(1) = s.item(axisX_);
                xy.item(2) = s.item(axisY_);
                DrawRepereRect(view2D_->frame, xy, SOLUTION_COLOUR, SOLUTION_COLOUR, brushStyle::solid);
            }
            view2D_->picture.endStep();
        }
        form_.Scene2D = view2D_->picture;
        form_.ShowReplay();
        view2D_.reset();
        screen_.reset();
    }
    if (viewMode_ == VIEW_1D) {
        // Each bar: the variable's whole domain, then the pieces of its projection over it.
        const std::vector<std::vector<interval>> pieces = summary_->projections();
        projectionView& bars = form_.Projections;
        bars.VariableNames = {"notaparameter"};
        bars.DisplayedBox = box(static_cast<int>(shown1D_.size()));
        for (std::size_t j = 0; j < shown1D_.size(); ++j) {
            bars.VariableNames.push_back(problem.inputNames[static_cast<std::size_t>(shown1D_[j])]);
            bars.DisplayedBox.items[j] = problem.inputs.item(shown1D_[j]);
        }
        form_.BuildProjectionImages();
        form_.ToggleEditControls();
        form_.BitBtnRun->hide();
        form_.BitBtnRetourSaisie->show();
        projectionImageList& images = bars.ProjectionImages;
        DrawProjections(bars.DisplayedBox, bars.ReferenceBox, images, colours::blue, colours::blue);
        RecordProjections(bars.Picture, bars.DisplayedBox, bars.ReferenceBox, images, colours::blue, colours::blue);
        std::size_t most = 0;
        for (const auto& p : pieces) most = std::max(most, p.size());
        for (std::size_t i = 0; i < most; ++i) {
            box layer = bars.DisplayedBox;
            for (std::size_t j = 0; j < pieces.size(); ++j)
                layer.items[j] = pieces[j].empty() ? interval(bars.DisplayedBox.items[j].lo, bars.DisplayedBox.items[j].lo)
                                                   : pieces[j][std::min(i, pieces[j].size() - 1)];
            DrawProjections(layer, bars.ReferenceBox, images, colours::yellow, colours::yellow);
            RecordProjections(bars.Picture, layer, bars.ReferenceBox, images, colours::yellow, colours::yellow);
        }
        // Each proven solution over the projection, in its own colour.
        if (summary_->solutionsKnown())
            for (const box& s : summary_->solutions()) {
                box layer(static_cast<int>(shown1D_.size()));
                for (std::size_t j = 0; j < shown1D_.size(); ++j) layer.items[j] = s.item(shown1D_[j]);
                DrawProjections(layer, bars.ReferenceBox, images, SOLUTION_COLOUR, SOLUTION_COLOUR);
                RecordProjections(bars.Picture, layer, bars.ReferenceBox, images, SOLUTION_COLOUR, SOLUTION_COLOUR);
            }
        RefreshProjections(images);
    }
    // The summary takes the place of the line that said the paving was going on.
    form_.MessageMemo->Clear();
    if (stoppedByUser_) form_.MessageMemo->AddLine(QString::fromUtf8(progressTextsFor(form_.CurrentLanguage()).stopped));
    for (const std::string& line :
         summaryLines(result_, *summary_, problem.inputNames, form_.CurrentLanguage() == language::english))
        form_.MessageMemo->AddLine(fromUtf8(line));
    sink_.reset();
    summary_.reset();
    input_.reset();
}
