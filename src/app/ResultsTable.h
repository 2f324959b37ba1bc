// The results table beside the memo: one row per input variable of the last run (name, lower
// bound, upper bound, width) with the number of significant digits the user chooses, rounded
// outwards so that the printed interval holds the computed one. It can be copied, and saved as
// CSV or JSON (both described in docs/FORMATS.md).
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QWidget>

#include "app/LanguageTables.h"
#include "interval/interval.h"
#include "platform/FileDialogs.h"

class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;
namespace quarvane { struct runResult; }

// What the table shows and saves.
struct resultsData {
    std::vector<std::string> names;            // the input variables, in the problem's order
    std::vector<quarvane::interval> values;    // their domains after the run
    bool empty = false;                        // the run proved that there is no solution
    bool stopped = false;                      // stopped early: the box still holds every solution
    std::string problem;                       // the problem file's path, "" for none
};

// The data of a contracted or stopped run; nothing for one that did not contract.
[[nodiscard]] std::optional<resultsData> resultsOf(const quarvane::runResult& result, const std::string& problem);

// A bound with `digits` significant digits (1 to 17), rounded down (upward false) or up, so that
// the decimal text never lies inside the interval; -oo and +oo for the infinities.
[[nodiscard]] std::string outwardText(double v, int digits, bool upward);

// The upper bound less the lower, rounded up; +oo when either is infinite.
[[nodiscard]] double widthOf(const quarvane::interval& x);

// The saved forms, bounds with the shortest digits that read back as the same doubles.
[[nodiscard]] std::string resultsCsv(const resultsData& data);
[[nodiscard]] std::string resultsJson(const resultsData& data);
// The copied form: tab-separated, with a header line, at the digits shown.
[[nodiscard]] std::string resultsTabText(const resultsData& data, int digits);

class ResultsTable : public QWidget {
    Q_OBJECT
public:
    explicit ResultsTable(QWidget* parent);

    QTableWidget* Table = nullptr;
    QLabel* LabelDigits = nullptr;
    QSpinBox* SpinDigits = nullptr;      // significant digits, 1 to 17; 6 at start
    QPushButton* ButtonCopy = nullptr;   // the whole table to the clipboard, tab-separated
    QPushButton* ButtonSave = nullptr;   // as CSV or JSON, by the extension chosen

    // The file dialog of Save; tests replace it. Nothing means cancelled.
    std::function<std::optional<std::string>()> ChooseFile;
    // Where that dialog starts (the problem's folder, the problem's name); set by the window.
    std::function<platform::FileDialogOptions()> DialogOptions;

    void SetResults(const resultsData& results);   // fills the table and shows it
    void Clear();                               // empties and hides it
    [[nodiscard]] bool HasResults() const { return data_.has_value(); }
    [[nodiscard]] const std::optional<resultsData>& Data() const { return data_; }
    void setLanguage(language lang);

    void CopyClick();
    // Writes the table to path: JSON for a ".json" name, CSV otherwise. "" or why it failed.
    std::string SaveTo(const std::string& path) const;
    void SaveClick();
    // The message of the last Save, "" when it worked.
    [[nodiscard]] const std::string& LastSaveFailure() const { return saveFailure_; }

private:
    void fill();

    std::optional<resultsData> data_;
    language lang_ = language::english;
    std::string saveFailure_;
};
