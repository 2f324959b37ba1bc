// The window's paving: compile on the window's thread, pave on a worker thread, draw from a
// timer on the window's thread.
#include "app/PavingRun.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include "app/MainWindows.h"
#include "app/PavingOptionsForm.h"
#include "display/Projbox.h"
#include "display/Repere.h"
#include "platform/Controls.h"
#include "platform/QtCanvas.h"
#include "search/pavingoutput.h"
#include "search/pavingproblem.h"
#include "search/pavingsummary.h"

using namespace quarvane;

namespace {

constexpr colour INNER_COLOUR{0, 200, 0};
constexpr double IMAGE_HEIGHT_FACTOR = 3.5;   // as the contraction's 2-D view
constexpr int DRAW_PERIOD_MS = 40;
constexpr std::size_t BOXES_PER_TICK = 20000;

QString fromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

int componentNamed(const std::vector<std::string>& names, const std::string& name) {
    for (std::size_t k = 1; k < names.size(); ++k)
        if (names[k] == name) return static_cast<int>(k);
    return 0;
}

}  // namespace

// Hands the decided boxes to the window's thread and keeps the summary; called by the paver,
// one call at a time.
class PavingCommands::queueSink : public pavingSink {
public:
    explicit queueSink(PavingCommands& owner) : owner_(owner) {}
    void take(boxLabel label, const interval* items, int dim, std::string_view) override {
        owner_.summary_->add(items);
        const std::lock_guard<std::mutex> lock(owner_.mutex_);
        owner_.pending_.push_back({label, std::vector<interval>(items, items + dim)});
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
    setLanguage(form.CurrentLanguage());
}

PavingCommands::~PavingCommands() {
    stop_.store(true);
    if (worker_.joinable()) worker_.join();
    qApp->removeEventFilter(this);
}

void PavingCommands::setLanguage(language lang) {
    const pavingTexts& t = pavingTextsFor(lang);
    Pave1->setText(QString::fromUtf8(t.pave));
    PavingOptions1->setText(QString::fromUtf8(t.options) + QStringLiteral("..."));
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

void PavingCommands::Stop() {
    if (!Running()) return;
    stoppedByUser_ = true;
    stop_.store(true);
}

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
    settings_.schedule = form_.UseWorklist ? pavingSchedule::worklist : pavingSchedule::sweep;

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
            form_.MessageMemo->AddLine(QStringLiteral("The 2-D view needs two input variables with wide domains"));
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
        view2D_ = std::make_unique<repereView>(screen_->clientWidth(), screen_->clientHeight(), x.lo, x.hi, y.lo,
                                               y.hi, names[static_cast<std::size_t>(axisX_)],
                                               names[static_cast<std::size_t>(axisY_)], screen_.get());
        DrawRepereBox(view2D_->frame, problem.inputs, colours::blue, colours::blue, brushStyle::solid, axisX_, axisY_);
        form_.Image2D->show();
        form_.Image2D->raise();
        platform::setCaption(form_.LabelY, fromUtf8("Y : " + names[static_cast<std::size_t>(axisY_)]));
        platform::setCaption(form_.LabelX, fromUtf8("X : " + names[static_cast<std::size_t>(axisX_)]));
        form_.LabelY->show();
        form_.LabelX->show();
        view2D_->picture.endStep();
        screen_->repaint();
    }
    shown1D_ = input_->visualized;
    if (shown1D_.empty())
        for (int k = 1; k <= problem.inputs.size(); ++k) shown1D_.push_back(k);
    summary_ = std::make_unique<pavingSummary>(problem.inputs.size(),
                                               viewMode_ == VIEW_1D ? shown1D_ : input_->projected);
    pending_.clear();
    stop_.store(false);
    done_.store(false);
    stoppedByUser_ = false;
    sink_ = std::make_unique<queueSink>(*this);
    form_.MessageMemo->AddLine(QString::fromUtf8(pavingTextsFor(form_.CurrentLanguage()).running));
    Pave1->setEnabled(false);
    form_.Run2->setEnabled(false);
    form_.BitBtnRun->setEnabled(false);
    qApp->installEventFilter(this);
    worker_ = std::thread([this] {
        result_ = pave(input_->problem, settings_, *sink_);
        done_.store(true);
    });
    timer_->start();
}

void PavingCommands::drawBoxes(const std::vector<decided>& boxes) {
    if (!view2D_) return;
    box b(input_->problem.inputs.size());
    for (const decided& d : boxes) {
        std::copy(d.items.begin(), d.items.end(), b.items.begin());
        const colour c = d.label == boxLabel::inner ? INNER_COLOUR
                         : d.label == boxLabel::boundary ? colours::yellow : colours::aqua;
        DrawRepereBox(view2D_->frame, b, c, c, brushStyle::solid, axisX_, axisY_);
    }
    if (!boxes.empty()) {
        view2D_->picture.endStep();
        screen_->repaint();
    }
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
    if (finished) finish();
}

void PavingCommands::finish() {
    timer_->stop();
    worker_.join();
    qApp->removeEventFilter(this);
    Pave1->setEnabled(true);
    form_.Run2->setEnabled(true);
    form_.BitBtnRun->setEnabled(true);
    const pavingProblem& problem = input_->problem;
    if (view2D_) {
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
        RefreshProjections(images);
    }
    if (stoppedByUser_) form_.MessageMemo->AddLine(QString::fromUtf8(pavingTextsFor(form_.CurrentLanguage()).stopped));
    for (const std::string& line : summaryLines(result_, *summary_, problem.inputNames))
        form_.MessageMemo->AddLine(fromUtf8(line));
    sink_.reset();
    summary_.reset();
    input_.reset();
}
