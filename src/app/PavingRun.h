// Run > Pave and Run > Paving options of the main window: a paving on a thread of its own,
// drawn box by box as the boxes come while the window goes on answering; Esc stops it.
#pragma once
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <QObject>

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
    // Writes the lists to the working problem file, compiles it and starts the paving; the
    // memo reports compile errors. With the 2-D view every decided box is drawn, inner green,
    // boundary yellow, over the initial box in blue, so that the blue left is what contraction
    // removed; with the 1-D view each bar shows the projection; without a view the memo shows
    // the summary and the clusters.
    void PaveClick();
    // The Paving options dialog over the constraint list's option lines.
    void PavingOptionsClick();
    // Asks a running paving to stop; its undecided boxes come out unexplored.
    void Stop();
    [[nodiscard]] bool Running() const { return worker_.joinable(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct decided {
        quarvane::boxLabel label;
        std::vector<quarvane::interval> items;
    };
    class queueSink;

    void drain();      // on the window's thread: draws what came, and ends the run when done
    void finish();
    void drawBoxes(const std::vector<decided>& boxes);

    TForm1& form_;
    QTimer* timer_ = nullptr;
    std::thread worker_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> done_{false};
    bool stoppedByUser_ = false;
    std::mutex mutex_;
    std::vector<decided> pending_;          // boxes decided and not drawn yet
    std::unique_ptr<quarvane::pavingInput> input_;
    std::unique_ptr<quarvane::pavingSummary> summary_;
    std::unique_ptr<queueSink> sink_;
    quarvane::pavingSettings settings_;
    quarvane::pavingResult result_;
    std::unique_ptr<platform::QtCanvas> screen_;
    std::unique_ptr<quarvane::repereView> view2D_;
    int axisX_ = 0, axisY_ = 0;
    int viewMode_ = quarvane::VIEW_NONE;
    std::vector<int> shown1D_;              // components the 1-D bars show, in order
};
