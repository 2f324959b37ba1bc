// Run > Pave and Run > Paving options of the main window: a paving on a thread of its own,
// drawn as the boxes come while the window goes on answering, its progress in the status bar;
// Esc, Run > Stop or the status bar's Stop button stops it.
#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <QObject>
#include <QString>

#include "app/LanguageTables.h"
#include "interval/box.h"
#include "runs/viewmode.h"
#include "search/paving.h"

class QAction;
class QMenu;
class QTimer;
class TForm1;
namespace quarvane { class repereView; }
namespace quarvane { class pavingSummary; }
namespace quarvane { struct pavingInput; }
namespace platform { class QtCanvas; }

class PavingCommands : public QObject {
    Q_OBJECT
public:
    // Adds Pave (Shift+F9) and Paving options to the Run menu.
    PavingCommands(TForm1& form, QMenu* runMenu);
    ~PavingCommands() override;   // stops a paving that runs and waits for it

    QAction* Pave1 = nullptr;
    QAction* PavingOptions1 = nullptr;

    void setLanguage(language lang);
    // What paves, on the worker thread: quarvane::pave; tests put a paver of their own here.
    std::function<quarvane::pavingResult(const quarvane::pavingProblem&, const quarvane::pavingSettings&,
                                         quarvane::pavingSink&)>
        Paver = quarvane::pave;

    // Writes the lists to the working problem file, compiles it and starts the paving; the
    // memo reports compile errors. With the 2-D view the decided boxes are drawn, inner green,
    // boundary yellow, proven solutions magenta (drawn once more on top at the end), over the
    // initial box in blue, so that the blue left is what contraction removed (a box is left out
    // when every pixel it covers already shows its label or a more telling one); with the 1-D
    // view each bar shows the projection, the proven solutions over it in magenta. In every view
    // the memo then shows the summary, the clusters and each proven solution's box, in the
    // window's language. The status bar shows the paving's progress meanwhile, and
    // keeps its final figures.
    void PaveClick();
    // The Paving options dialog over the constraint list's option lines.
    void PavingOptionsClick();
    // Asks a running paving to stop; its undecided boxes come out unexplored.
    void Stop();
    [[nodiscard]] bool Running() const { return worker_.joinable(); }

    // What the status bar says of a paving: the boxes decided (proven, inner, boundary), the
    // boxes left, the rate of decided boxes and the time.
    struct progressFigures {
        std::int64_t proven = -1;           // not shown while negative: no box is labelled proven yet
        std::int64_t inner = 0;
        std::int64_t boundary = 0;
        std::int64_t left = 0;
        double seconds = 0;
    };
    [[nodiscard]] static QString progressText(const progressFigures& figures, language lang);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A box to draw in the 2-D view: its label and its two components on the axes.
    struct decided {
        quarvane::boxLabel label;
        quarvane::interval x, y;
    };
    class queueSink;
    class pixelCoverage;

    void drain();      // on the window's thread: draws what came, and ends the run when done
    void finish();
    void drawBoxes(const std::vector<decided>& boxes);
    void showProgress(const progressFigures& figures);

    TForm1& form_;
    QTimer* timer_ = nullptr;
    std::thread worker_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> done_{false};
    bool stoppedByUser_ = false;
    std::mutex mutex_;
    std::vector<decided> pending_;          // boxes to draw, not drawn yet
    std::unique_ptr<pixelCoverage> coverage_;   // which boxes change the 2-D view; the paver's thread
    quarvane::pavingProgress progress_;
    std::chrono::steady_clock::time_point started_;
    std::chrono::steady_clock::time_point lastShown_;
    progressFigures shown_;                 // the status bar's figures
    QString statusText_;                    // what it was given, to retranslate while it stays
    std::unique_ptr<quarvane::pavingInput> input_;
    std::unique_ptr<quarvane::pavingSummary> summary_;
    std::unique_ptr<queueSink> sink_;
    quarvane::pavingSettings settings_;
    quarvane::pavingResult result_;
    std::unique_ptr<platform::QtCanvas> screen_;
    std::size_t shapesShown_ = 0;          // of the recording, those the window has been given
    void showNewShapes();
    std::unique_ptr<quarvane::repereView> view2D_;
    int axisX_ = 0, axisY_ = 0;
    int viewMode_ = quarvane::VIEW_NONE;
    std::vector<int> shown1D_;              // components the 1-D bars show, in order
};
