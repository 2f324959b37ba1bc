// The contraction run of the main window and its 1-D images. The run works on a thread of its
// own: what it draws is recorded as shapes and carried to the window's thread in batches, its
// progress goes to the status bar, and Esc or Stop ends it after the current pass.
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

#include <QCoreApplication>
#include <QEventLoop>
#include <QLocale>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QPointer>
#include <QStatusBar>
#include <QTextCursor>
#include <QToolTip>
#include <QVariant>

#include "app/FormLayout.h"
#include "app/MainWindows.h"
#include "app/ResultsTable.h"
#include "app/PavingRun.h"
#include "compile/filewrite.h"
#include "display/Projbox.h"
#include "display/scene.h"
#include "platform/Controls.h"
#include "platform/QtCanvas.h"
#include "runs/contractionrun.h"
#include "runs/numberformat.h"

using namespace quarvane;

namespace {

QString fromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// The decimal separator of the user's locale, as one character of the number format.
char localeDecimalSeparator()
{
    const QString point = QLocale().decimalPoint();
    if (point.size() == 1 && point[0].unicode() < 128) return static_cast<char>(point[0].unicode());
    return '.';
}

// The most batches of drawing that may wait for the window; the run waits beyond that, so that
// the window shows every pass and its memory stays bounded.
constexpr int MAX_PENDING_BATCHES = 3;

} // namespace

// A run on its thread, and what the two threads share.
struct TForm1::runThread {
    std::thread worker;
    std::atomic<bool> stop{false};
    std::atomic<bool> done{false};
    // Batches posted and not drawn yet; shared with the posted calls, which may outlive the run.
    std::shared_ptr<std::atomic<int>> pendingBatches = std::make_shared<std::atomic<int>>(0);
    runResult result;                   // written by the worker before done, read after
    int drawingId = 0;
    std::mutex progressLock;            // guards last
    runProgress last;                   // the progress after the last pass
};

namespace {

// The run's view of the main window, used on the run's thread. Every effect on the window is
// posted to the window's thread, in order.
class threadRunView : public runView {
public:
    // Shapes drawn on one image, kept until the run shows them (canvas::repaint).
    class queuedCanvas : public canvas {
    public:
        queuedCanvas(threadRunView& owner, int target, int width, int height)
            : owner_(owner), target_(target), recorder_(pending_, 0, 0, width, height) {}
        void setBrushColour(colour c) override { recorder_.setBrushColour(c); }
        void setBrushStyle(brushStyle s) override { recorder_.setBrushStyle(s); }
        void setPenColour(colour c) override { recorder_.setPenColour(c); }
        void rectangle(int x1, int y1, int x2, int y2) override { recorder_.rectangle(x1, y1, x2, y2); }
        void ellipse(int x1, int y1, int x2, int y2) override { recorder_.ellipse(x1, y1, x2, y2); }
        void line(int x1, int y1, int x2, int y2) override { recorder_.line(x1, y1, x2, y2); }
        void text(int x, int y, const std::string& s, int size, textAnchor anchor, bool upright) override
        {
            recorder_.text(x, y, s, size, anchor, upright);
        }
        // A recorded shape (a plot's, with its clip) is kept as it is.
        void draw(const shape& s) override { pending_.shapes.push_back(s); }
        int clientWidth() const override { return recorder_.clientWidth(); }
        int clientHeight() const override { return recorder_.clientHeight(); }
        void repaint() override
        {
            if (pending_.shapes.empty()) return;
            owner_.post(target_, std::move(pending_.shapes));
            pending_.shapes.clear();
        }

    private:
        threadRunView& owner_;
        int target_;                   // 0 the 2-D image, k the 1-D image k
        scene pending_;
        recordingCanvas recorder_;
    };

    threadRunView(QPointer<TForm1> form, TForm1::runThread& run, const runRequest& request)
        : form_(std::move(form)), run_(run), request_(request),
          image2D_(*this, 0, request.image2D.width, request.image2D.height) {}

    bool passDone(const runProgress& reached) override
    {
        // The status bar shows the time on the wall clock since the run started.
        runProgress progress = reached;
        progress.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
        {
            const std::lock_guard<std::mutex> hold(run_.progressLock);
            run_.last = progress;
        }
        const auto now = std::chrono::steady_clock::now();
        if (progress.passes <= 1 || now - lastProgress_ > std::chrono::milliseconds(100)) {
            lastProgress_ = now;
            const runProgress shown = progress;
            QMetaObject::invokeMethod(form_, [form = form_, shown] {
                if (form) form->ShowRunProgress(shown.passes, shown.movement, shown.seconds);
            }, Qt::QueuedConnection);
        }
        flush();
        // The window draws every pass: wait while it is behind, unless the run is being stopped.
        while (run_.pendingBatches->load() > MAX_PENDING_BATCHES && !run_.stop.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return !run_.stop.load();
    }

    canvas& begin2D(const std::string& captionY, const std::string& captionX) override
    {
        const controlBounds bounds = request_.image2D;
        const int id = run_.drawingId;
        QMetaObject::invokeMethod(form_, [form = form_, bounds, captionY, captionX, id] {
            if (!form || !form->drawingIdIs(id)) return;
            form->enterRunDisplay();
            platform::setBounds(form->Image2D, bounds.left, bounds.top, bounds.width, bounds.height);
            form->Image2D->show();
            form->Image2D->raise();
            platform::setCaption(form->LabelY, fromUtf8(captionY));
            platform::setCaption(form->LabelX, fromUtf8(captionX));
            form->keepAxisLabelsWhole();
            form->LabelY->show();
            form->LabelX->show();
        }, Qt::QueuedConnection);
        return image2D_;
    }

    void begin1D(const scene& labels) override
    {
        const int id = run_.drawingId;
        QMetaObject::invokeMethod(form_, [form = form_, id, labels] {
            if (!form || !form->drawingIdIs(id)) return;
            form->Projections.Picture = labels;
            form->ShowProjectionArea();
            form->enterRunDisplay();
        }, Qt::QueuedConnection);
    }

    std::unique_ptr<canvas> projectionImage(int k, int left, int top, int width, int height) override
    {
        const int id = run_.drawingId;
        QMetaObject::invokeMethod(form_, [form = form_, id, k, left, top, width, height] {
            if (form && form->drawingIdIs(id)) form->AddProjectionImage(k, left, top, width, height);
        }, Qt::QueuedConnection);
        return std::make_unique<queuedCanvas>(*this, k, width, height);
    }

    long clockMilliseconds() override { return processClockMilliseconds(); }

    // Keeps shapes shown on one image for the next batch.
    void post(int target, std::vector<shape> shapes)
    {
        batch_.push_back({target, std::move(shapes)});
    }

    // Carries the shapes of every image since the last batch to the window's thread, in one
    // call, to be drawn on their images and shown.
    void flush()
    {
        if (batch_.empty()) return;
        std::shared_ptr<std::atomic<int>> pending = run_.pendingBatches;
        ++*pending;
        const int id = run_.drawingId;
        auto batch = std::make_shared<std::vector<imageShapes>>(std::move(batch_));
        batch_.clear();
        QMetaObject::invokeMethod(form_, [form = form_, pending, id, batch] {
            if (form && form->drawingIdIs(id))
                for (const imageShapes& part : *batch) form->DrawShapes(part.target, part.shapes);
            --*pending;
        }, Qt::QueuedConnection);
    }

private:
    struct imageShapes {
        int target;
        std::vector<shape> shapes;
    };
    QPointer<TForm1> form_;
    TForm1::runThread& run_;
    runRequest request_;
    queuedCanvas image2D_;
    std::vector<imageShapes> batch_;   // shown since the last flush, in order
    std::chrono::steady_clock::time_point lastProgress_{};
    std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
};

} // namespace

void TForm1::runThreadDeleter::operator()(runThread* run) const { delete run; }

// Defined here, where a run's thread is known.
TForm1::~TForm1() {
    // The lists tell the caption of their changes; not while they are being destroyed.
    for (platform::TListBox* list : {ListBoxVariables, ListBoxOutputs, ListBoxConstraints})
        list->model()->disconnect(this);
    // The images belong to the client area and go with it; only the list of them is ours.
    // A run still working is stopped and waited for: it draws on this window.
    if (run_) {
        run_->stop = true;
        if (run_->worker.joinable())
            run_->worker.join();
    }
    projectionControls_.clear();
    Projections.ProjectionImages.clear();
    if (Form1 == this)
        Form1 = nullptr;
}

bool TForm1::drawingIdIs(int id) const { return id == drawingId_; }

void TForm1::ShowRunProgress(int passes, double movement, double seconds)
{
    const char separator = localeDecimalSeparator();
    ShowStatus([=](language lang) {
        const mainTexts& t = mainTextsFor(lang);
        return QString::fromUtf8(t.statusPasses) + QString::number(passes) + QStringLiteral("   ")
               + QString::fromUtf8(t.statusMovement)
               + fromUtf8(movement < 0 ? std::string("-") : formatNumber(movement, separator))
               + QStringLiteral("   ") + QString::fromUtf8(t.statusTime)
               + fromUtf8(formatNumber(seconds, separator)) + QStringLiteral(" s");
    });
}

void TForm1::enterRunDisplay()
{
    BeginLive2D();
    ToggleEditControls();
    BitBtnRun->hide();
    BitBtnRetourSaisie->show();
}

void TForm1::BuildProjectionImages()
{
    if (!Projections.ProjectionImages.empty()) ClearProjectionImages();
    int k = 0;
    ::BuildProjectionImages(Projections, [this, &k](int left, int top, int width, int height) {
        return makeProjectionImage(++k, left, top, width, height);
    });
    ShowProjectionArea();
}

void TForm1::AddProjectionImage(int k, int left, int top, int width, int height)
{
    Projections.ProjectionImages.push_back(makeProjectionImage(k, left, top, width, height));
}

std::unique_ptr<canvas> TForm1::makeProjectionImage(int k, int left, int top, int width, int height)
{
    auto* image = new platform::TImage(ProjectionStrip);   // scrolls with the names and scales
    image->setObjectName(QStringLiteral("ProjectionImage%1").arg(k));
    platform::setBounds(image, left, top, width, height);
    image->OnMouseMove = [this, k](int x, int y) { ProjectionImageMouseMove(k, x, y); };
    image->OnMouseUp = [this, k](int x, int y) { ProjectionImageMouseUp(k, x, y); };
    image->SetPopupMenu(PopupMenu1);
    image->show();
    image->raise();
    if (projectionControls_.size() < static_cast<std::size_t>(k)) projectionControls_.resize(static_cast<std::size_t>(k), nullptr);
    projectionControls_[static_cast<std::size_t>(k - 1)] = image;
    return std::make_unique<platform::QtCanvas>(*image, true);
}

void TForm1::DrawShapes(int target, const std::vector<shape>& shapes)
{
    // Drawn on the picture, shown at the window's next paint: a pass of a 1-D view with
    // thousands of bars paints each bar once.
    if (target == 0) {
        Add2DShapes(shapes);
        return;
    }
    if (target < 1 || target > static_cast<int>(Projections.ProjectionImages.size())
        || target > static_cast<int>(projectionControls_.size()))
        return;
    canvas& onto = *Projections.ProjectionImages[static_cast<std::size_t>(target - 1)];
    for (const shape& s : shapes) onto.draw(s);
    projectionControls_[static_cast<std::size_t>(target - 1)]->update();
}

platform::TImage* TForm1::ProjectionImage(int k) const
{
    if (k < 1 || k > static_cast<int>(projectionControls_.size())) return nullptr;
    return projectionControls_[static_cast<std::size_t>(k - 1)];
}

void TForm1::Run2Click()
{
    // One run at a time: a run and a paving share the front end's tables.
    if (run_ || (Paving != nullptr && Paving->Running())) return;
    if (UseNotepad && ProblemFileName.empty()) return;
    LastExplanation.reset();
    // Every file of the run goes in the working directory: a folder that takes no file ends the
    // run with that reason rather than with the compile stages' missing files.
    std::string failure = workDirectoryFailure(WorkDirectory);
    workFileOrigins_.clear();
    if (failure.empty()) {
        if (UseNotepad) {
            failure = CopyProblemFile(ProblemFileName, WorkFileName);
        } else {
            // The working file holds the whole problem, its comments and output variables too,
            // so that the window's run is the command line's run of the same file.
            failure = replaceFileText(WorkFileName, problemDocumentText(Document(), &workFileOrigins_));
        }
    }
    if (DisplayStateShowing()) BitBtnRetourSaisieClick();
    if (!failure.empty()) {
        MessageMemo->SetText(fromUtf8(failure + "\n"));
        return;
    }
    MessageMemo->SetText(QStringLiteral("Please wait during initialisation\t\n"));
    if (!Projections.ProjectionImages.empty()) ClearProjectionImages();

    runRequest request;
    request.workDirectory = WorkDirectory;
    request.viewMode = ViewMode;
    request.axisVariableY = AxisVariableY;
    request.axisVariableX = AxisVariableX;
    request.logOption = LogOption;
    request.english = CurrentLanguage() == language::english;
    request.decimalSeparator = localeDecimalSeparator();
    request.schedule = RunSchedule;
    // Over the editing area: the add-variable button's place, twice its width and 3.5 times its
    // height, and what the window has grown by.
    const QPushButton* button = BitBtnSaisieVar;
    request.image2D = controlBounds{button->x(), button->y(), 2 * button->width(),
                                    static_cast<int>(IMAGE_HEIGHT_FACTOR * button->height())
                                        + layoutForHeight(client_->height()).listsGrow};
    const QRect room = BarsRoom();
    request.bars1D = controlBounds{room.x(), room.y(), room.width(), room.height()};

    run_.reset(new runThread);
    run_->drawingId = ++drawingId_;
    StopRun1->setEnabled(true);
    ButtonStop->show();
    ShowStatus(nullptr);
    Run2->setEnabled(false);
    BitBtnRun->setEnabled(false);
    setCursor(Qt::BusyCursor);
    runThread* run = run_.get();
    QPointer<TForm1> self(this);
    run->worker = std::thread([run, request, self] {
        threadRunView view(self, *run, request);
        run->result = runContraction(request, view);
        view.flush();   // the final drawing
        run->done = true;
        QMetaObject::invokeMethod(self, [self] {
            if (self) self->finishRun();
        }, Qt::QueuedConnection);
    });
}

void TForm1::StopRun1Click()
{
    if (run_) run_->stop = true;
}

void TForm1::WaitForRun()
{
    while (run_) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
}

void TForm1::abandonRun()
{
    if (!run_) return;
    run_->stop = true;
    if (run_->worker.joinable()) run_->worker.join();
    finishRun();
}

void TForm1::finishRun()
{
    if (!run_ || !run_->done) return;
    if (run_->worker.joinable()) run_->worker.join();
    const std::unique_ptr<runThread, runThreadDeleter> run = std::move(run_);
    StopRun1->setEnabled(false);
    ButtonStop->hide();
    Run2->setEnabled(true);
    BitBtnRun->setEnabled(true);
    unsetCursor();
    // The status bar keeps the run's last progress.
    runProgress last;
    {
        const std::lock_guard<std::mutex> hold(run->progressLock);
        last = run->last;
    }
    if (last.passes > 0) ShowRunProgress(last.passes, last.movement, last.seconds);
    applyRunResult(run->result);
}

void TForm1::applyRunResult(const runResult& result)
{
    // A stopped sweep's passes are its first evaluation pass and its full sweeps.
    ExplainedSweeps = result.status == runStatus::stopped && RunSchedule == scheduleKind::sweep ? std::max(result.passesDone - 1, 0) : -1;
    // The table beside the memo shows this run's results, or none.
    if (const std::optional<resultsData> table = resultsOf(result, ProblemFileName)) Results->SetResults(*table);
    else Results->Clear();
    LayoutResults();
    const mainTexts& t = mainTextsFor(CurrentLanguage());
    if (result.status == runStatus::compileFailed) {
        MessageMemo->Clear();
        MessageMemo->SetText(fromUtf8(result.message));
        // The front end's own words, then the row of the list that holds the error.
        // (the scanner echoes the characters it does not know, carriage returns among them).
        for (std::string line : splitLines(result.diagnostics)) {
            std::erase_if(line, [](char c) { return c >= 0 && c < ' ' && c != '\t'; });
            if (!line.empty()) MessageMemo->AddLine(fromUtf8(line));
        }
        const int line = result.syntaxErrorLine;
        // The message counts the lines before the error; the status bar names the error's own
        // line, counted from 1 as an editor and the explanations count them.
        if (line >= 1)
            ShowStatus([line](language lang) {
                return QString::fromUtf8(mainTextsFor(lang).syntaxErrorStatus).arg(line).arg(line - 1);
            });
        if (line >= 1 && line <= static_cast<int>(workFileOrigins_.size())) {
            const lineOrigin& origin = workFileOrigins_[static_cast<std::size_t>(line - 1)];
            if (origin.isItem && origin.list != problemList::paving) {
                platform::TListBox* list = origin.list == problemList::variables ? ListBoxVariables
                                           : origin.list == problemList::outputs ? ListBoxOutputs
                                                                                 : ListBoxConstraints;
                const char* name = origin.list == problemList::variables ? t.listVariables
                                   : origin.list == problemList::outputs ? t.listOutputs
                                                                         : t.listConstraints;
                list->SetItemIndex(origin.row);
                MessageMemo->AddLine(QString::fromUtf8(t.syntaxErrorRow) + QString::fromUtf8(name)
                                     + QStringLiteral(", %1 %2: ").arg(CurrentLanguage() == language::english ? "row" : "ligne").arg(origin.row + 1)
                                     + list->Item(origin.row));
            }
        }
        return;
    }
    MessageMemo->Clear();
    if (result.status == runStatus::axisRefused) {
        for (const std::string& line : result.lines) MessageMemo->AddLine(fromUtf8(line));
        return;
    }
    if (result.status == runStatus::stopped)
        MessageMemo->AddLine(QString::fromUtf8(t.runStopped) + QString::number(result.passesDone)
                             + (CurrentLanguage() == language::english ? QStringLiteral(" passes") : QStringLiteral(" passes")));
    if (ViewMode == VIEW_1D && DisplayStateShowing()) {
        Projections.VariableNames = result.projectionNames;
        Projections.DisplayedBox = result.projectionBox;
        Projections.ReferenceBox = result.referenceBox;
        Projections.Picture = result.picture;
    }
    if (ViewMode == VIEW_2D && DisplayStateShowing() && !result.picture.shapes.empty()) {
        Scene2D = result.picture;
        ShowReplay();
    }
    if (!result.logCopy.empty()) OpenInEditor(result.logCopy);
    // The time line, and the solution file's failure when there is one.
    const std::size_t head = result.solutionFailure.empty() ? 1 : 2;
    for (std::size_t i = 0; i < head && i < result.lines.size(); ++i) MessageMemo->AddLine(fromUtf8(result.lines[i]));
    if (UseNotepad) {
        const std::string solution = workFilePath(WorkDirectory, WORK_SOLUTION_FILE);
        if (OpenInEditor(solution)) return;
        // Without an editor the results are shown here.
        MessageMemo->AddLine(QString::fromUtf8(t.editorMissing) + fromUtf8(solution));
    }
    for (std::size_t i = head; i < result.lines.size(); ++i) MessageMemo->AddLine(fromUtf8(result.lines[i]));
    // A stopped run's first line says so: keep it in sight above a long list of domains.
    if (result.status == runStatus::stopped) MessageMemo->moveCursor(QTextCursor::Start);
}

void TForm1::ClearProjectionImages()
{
    ++drawingId_;   // drawings of the run that built them are dropped
    ClearProjections(Projections.ProjectionImages, Projections.DisplayedBox);
    projectionControls_.clear();
    ProjectionArea->hide();
}

void TForm1::ProjectionImageMouseMove(int k, int, int y)
{
    platform::TImage* image = ProjectionImage(k);
    if (image == nullptr) return;
    std::string hint = projectionHint(Projections, k, localeDecimalSeparator());
    const std::string causes = hint.empty() ? std::string() : ExplainedBar(k);
    if (!causes.empty()) hint += "\n" + causes;
    image->setToolTip(fromUtf8(hint));
    // "Give Value" reports the image and the row the pointer was last over.
    PopupMenu1->setProperty("projectionImage", k);
    PopupMenu1->setProperty("projectionRow", y);
}

void TForm1::ProjectionImageMouseUp(int k, int x, int y)
{
    const platform::TImage* image = ProjectionImage(k);
    if (image == nullptr) return;
    PopupMenu1->setProperty("projectionImage", k);
    PopupMenu1->setProperty("projectionRow", y);
    // The image's place in the client area, less how far the bars are scrolled.
    const QPoint place = image->pos() - QPoint(ProjectionArea->horizontalScrollBar()->value(), ProjectionArea->verticalScrollBar()->value());
    PopupMenu1->popup(QPoint(this->x() + place.x() + x + 10, this->y() + place.y() + y + 10));
}

void TForm1::GiveValue2Click()
{
    const int k = PopupMenu1->property("projectionImage").toInt();
    const std::string hint = projectionHint(Projections, k, localeDecimalSeparator());
    if (hint.empty()) return;
    const std::string value = projectionValueText(k, PopupMenu1->property("projectionRow").toInt(),
                                                  localeDecimalSeparator());
    MessageMemo->AddLine(fromUtf8(value.empty() ? hint : value + "   " + projectionDomainWord() + hint));
}
