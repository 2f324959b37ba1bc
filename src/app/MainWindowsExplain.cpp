// The window's explanations: Run > Explain in the memo, and the causes of a 1-D bar's bounds in
// its hint and its popup.
#include <QLocale>
#include <QMenu>
#include <QVariant>

#include "app/MainWindows.h"
#include "app/PavingRun.h"
#include "app/ProblemFile.h"
#include "explain/explaintext.h"
#include "explain/explanation.h"
#include "runs/contractionrun.h"
#include "runs/numberformat.h"

using namespace quarvane;

namespace {

QString fromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

char decimalSeparatorOfLocale()
{
    const QString point = QLocale().decimalPoint();
    if (point.size() == 1 && point[0].unicode() < 128) return static_cast<char>(point[0].unicode());
    return '.';
}

// For every line of the working file as the window writes it, the row (from 1) of the
// constraint list it holds, 0 for other lines. Nothing in editor mode, where the file is the
// user's own and the lists play no part.
std::vector<int> constraintRows(const TForm1& form)
{
    if (form.UseNotepad) return {};
    std::vector<lineOrigin> origins;
    (void)problemDocumentText(form.Document(), &origins);
    std::vector<int> rows;
    for (const lineOrigin& origin : origins)
        rows.push_back(origin.isItem && origin.list == problemList::constraints ? origin.row + 1 : 0);
    return rows;
}

// The input component of the explanation that 1-D bar k shows: the bars may show some of the
// variables only, in another order, so they are matched by name. 0 for none.
int componentOfBar(const TForm1& form, const explanation& e, int k)
{
    if (k < 1 || static_cast<std::size_t>(k) >= form.Projections.VariableNames.size()) return 0;
    const std::string& name = form.Projections.VariableNames[static_cast<std::size_t>(k)];
    for (std::size_t c = 1; c < e.inputNames.size(); ++c)
        if (e.inputNames[c] == name) return static_cast<int>(c);
    return 0;
}

// The worklist's steps run on a DAG of merged nodes, whose narrowings name no constraint: the
// explanation follows the sweep's steps only, and a worklist run is not explained as another.
const char* sweepOnlyText(language lang)
{
    return lang == language::english
               ? "Explain follows the steps of the sweep schedule: uncheck Run > Worklist propagation to "
                 "explain the run"
               : "L'explication suit les pas du balayage : décochez Exécuter > Propagation par liste de "
                 "travail pour expliquer l'exécution";
}

} // namespace

const char* explainCaption(language lang) { return lang == language::english ? "Explain" : "Expliquer"; }

const explanation& TForm1::CurrentExplanation()
{
    if (!LastExplanation) {
        // Every view mode runs the one fixpoint contraction of the run without view (the
        // views draw it after each pass), so the explanation contracts as that run did, to
        // the pass where a stopped run ended; only the views count their passes from 1.
        LastExplanation = std::make_shared<explanation>(
            explainProblem(WorkFileName, PRECISION_WITHOUT_VIEW,
                           ViewMode == VIEW_NONE ? explainedRun::withoutView : explainedRun::withView, {},
                           ExplainedSweeps));
    }
    return *LastExplanation;
}

void TForm1::Explain1Click()
{
    // The compilation uses the front end's tables, which a run or a paving holds meanwhile.
    if (RunInProgress() || (Paving != nullptr && Paving->Running())) return;
    // The problem as a run would compile it: the lists, or the user's file in editor mode (with
    // no file chosen there is nothing to explain, as there is nothing to run).
    if (UseNotepad && ProblemFileName.empty()) return;
    if (RunSchedule != scheduleKind::sweep) {
        MessageMemo->AddLine(QString::fromUtf8(sweepOnlyText(CurrentLanguage())));
        return;
    }
    const std::string ranOn = fileText(WorkFileName);
    const std::string failed = UseNotepad ? CopyProblemFile(ProblemFileName, WorkFileName) : ButtonSaveClick(WorkFileName);
    if (!failed.empty()) {
        MessageMemo->AddLine(fromUtf8(failed));
        return;
    }
    // A stopped run is explained as far as it went, while the problem is the one it ran.
    if (fileText(WorkFileName) != ranOn) ExplainedSweeps = -1;
    LastExplanation.reset();
    const explanation& e = CurrentExplanation();
    const bool english = CurrentLanguage() == language::english;
    std::vector<std::string> lines;
    if (e.status == EXPLAIN_FAILED) {
        lines = textLines(e.compileMessage);
    } else if (e.status == EXPLAINED_EMPTY) {
        lines = {emptyBoxText(english)};
        for (const std::string& line : coreLines(e, english, constraintRows(*this)))
            lines.push_back(line);
    } else {
        const char separator = decimalSeparatorOfLocale();
        for (int k = 1; k <= e.inputs.size(); ++k) {
            const interval& v = e.inputs.item(k);
            const std::size_t entry = static_cast<std::size_t>(k);
            lines.push_back((entry < e.inputNames.size() ? e.inputNames[entry] : std::string()) + " in ["
                            + formatNumber(v.lo, separator) + ";" + formatNumber(v.hi, separator) + "]");
            for (const std::string& line : boundLines(e, k, english)) lines.push_back(line);
        }
    }
    MessageMemo->Clear();
    for (const std::string& line : lines) MessageMemo->AddLine(fromUtf8(line));
}

std::string TForm1::ExplainedBar(int k)
{
    if (RunSchedule != scheduleKind::sweep || RunInProgress() || (Paving != nullptr && Paving->Running())) return std::string();
    const explanation& e = CurrentExplanation();
    const int c = componentOfBar(*this, e, k);
    if (e.status != EXPLAINED_BOX || c < 1 || static_cast<std::size_t>(c) > e.causes.size()) return std::string();
    return boundHint(e.causes[static_cast<std::size_t>(c - 1)], e.constraints, CurrentLanguage() == language::english);
}

void TForm1::ExplainBar2Click()
{
    if (RunInProgress() || (Paving != nullptr && Paving->Running())) return;
    if (RunSchedule != scheduleKind::sweep) {
        MessageMemo->AddLine(QString::fromUtf8(sweepOnlyText(CurrentLanguage())));
        return;
    }
    const explanation& e = CurrentExplanation();
    const int c = componentOfBar(*this, e, PopupMenu1->property("projectionImage").toInt());
    if (e.status != EXPLAINED_BOX || c < 1) return;
    MessageMemo->AddLine(fromUtf8(e.inputNames[static_cast<std::size_t>(c)]));
    for (const std::string& line : boundLines(e, c, CurrentLanguage() == language::english))
        MessageMemo->AddLine(fromUtf8(line));
}
