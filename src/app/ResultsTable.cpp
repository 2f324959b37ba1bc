// The results table and its two saved forms.
#include "app/ResultsTable.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include "compile/compiledriver.h"
#include "compile/filewrite.h"
#include "runs/contractionrun.h"

using namespace quarvane;

namespace {

// The words the widget shows in one language, as UTF-8 C strings. The widget turns them into Qt
// text with fromUtf8 because the French ones hold accents and no-break spaces.
struct tableTexts {
    const char* variable;
    const char* lower;
    const char* upper;
    const char* width;
    const char* digits;
    const char* copy;
    const char* save;
    const char* saveHint;
    const char* saveTitle;
    const char* empty;
    const char* stopped;
};

// Gives a reference to a table that lives until the program ends, so callers may keep it. Any
// language but French gets the English words. Both tables are filled by position: a new member of
// tableTexts needs its text at the same place in each.
const tableTexts& tableTextsFor(language lang) {
    static const tableTexts english{"Variable", "Lower bound", "Upper bound", "Width", "Digits:", "Copy",
                                    "Save...", "Save the table as CSV or JSON", "Save the results",
                                    "Empty box: no solution in these domains",
                                    "Stopped early: these domains still hold every solution"};
    static const tableTexts french{"Variable", "Borne inférieure", "Borne supérieure", "Largeur", "Chiffres\u00a0:",
                                   "Copier", "Enregistrer...", "Enregistrer le tableau en CSV ou JSON",
                                   "Enregistrer les résultats",
                                   "Boîte vide\u00a0: pas de solution dans ces domaines",
                                   "Arrêt avant la fin\u00a0: ces domaines contiennent encore toutes les solutions"};
    return lang == language::french ? french : english;
}

// Writes v with at most the given number of significant digits, rounded to nearest. The result may
// therefore lie on either side of v, which outwardText corrects. to_chars ignores the locale, so
// the decimal sign is a point in French too.
std::string shortest(double v, int digits) {
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::general, digits);
    return ec == std::errc() ? std::string(buffer, end) : std::string();
}

double parsed(const std::string& text) {
    double v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
}

// A bound in the saved forms: the shortest digits that read back as the same double, or the
// given words for the infinities.
std::string exactText(double v, const char* minusInfinity, const char* plusInfinity) {
    if (std::isinf(v))
        return v < 0 ? minusInfinity : plusInfinity;
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    return ec == std::errc() ? std::string(buffer, end) : numberText(v);
}

std::string jsonString(const std::string& s) {
    std::string out = "\"";
    for (const char c : s) {
        // Where char is signed, the bytes of an accented letter are negative; without this cast
        // they would pass the test for control characters below.
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            static const char hex[] = "0123456789abcdef";
            out += "\\u00";
            out += hex[u >> 4];
            out += hex[u & 15];
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// A CSV field, quoted when it holds a comma, a quote or a line end.
std::string csvField(const std::string& s) {
    if (s.find_first_of(",\"\r\n") == std::string::npos)
        return s;
    std::string out = "\"";
    for (const char c : s) {
        // A quote inside a quoted field is doubled: a"b is written as "a""b".
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + "\"";
}

} // namespace

// Turns a finished run into what the table shows and saves. Only contracted and stopped runs have
// results; any other status gives nullopt. For an empty box names and values stay empty, so the
// table has just its note and the saved forms have no variable rows.
std::optional<resultsData> resultsOf(const runResult& result, const std::string& problem) {
    if (result.status != runStatus::contracted && result.status != runStatus::stopped)
        return std::nullopt;
    resultsData data;
    data.problem = problem;
    data.stopped = result.status == runStatus::stopped;
    data.empty = noSolution(result.inputs, result.outputs);
    if (!data.empty) {
        // The run counts its inputs from 1, so slot 0 of inputNames is not read. A missing name
        // becomes an empty string rather than being skipped, because names and values are read by
        // the same index later.
        for (int k = 1; k <= result.inputs.size(); ++k) {
            const auto name = static_cast<std::size_t>(k);
            data.names.push_back(name < result.inputNames.size() ? result.inputNames[name] : std::string());
            data.values.push_back(result.inputs.item(k));
        }
    }
    return data;
}

std::string outwardText(double v, int digits, bool upward) {
    if (std::isinf(v))
        return v < 0 ? "-oo" : "+oo";
    // Zero has no logarithm to find a last digit from, so it leaves before the unit is computed.
    if (v == 0)
        return "0";
    // 17 significant digits are enough to tell any two doubles apart, so more would add nothing.
    digits = std::clamp(digits, 1, 17);
    std::string text = shortest(v, digits);
    // Nearest rounding may land on the wrong side: step one unit of v's last digit outwards
    // (v's, not the rounded value's, which may have crossed a power of ten).
    const double unit = std::pow(10.0, std::floor(std::log10(std::fabs(v))) - (digits - 1));
    // With 6 digits, 0.1234567 is first written as 0.123457, which already serves as an upper
    // bound. As a lower bound it is too high: the unit is 1e-6, so the next text is 0.123456. For
    // 999.9996 rounded down, the first text is 1000 and the unit, taken from v, is 0.001, which
    // gives 999.999; the unit of 1000 would give 999.99.
    for (int step = 0; step < 4; ++step) {
        const double p = parsed(text);
        if (upward ? p >= v : p <= v)
            return text;
        text = shortest(upward ? p + unit : p - unit, digits);
    }
    if (std::isinf(parsed(text)))   // past the largest double: the language's words
        return upward ? "+oo" : "-oo";
    return shortest(v, 17);   // never reached for finite values; exact in any case
}

double widthOf(const interval& x) {
    // Tested before subtracting, since the difference of two equal infinities would be NaN.
    if (std::isinf(x.lo) || std::isinf(x.hi))
        return std::numeric_limits<double>::infinity();
    // Both checks that follow are needed. For -1e-20 and 1 the difference rounds to 1, and lo + 1
    // gives hi again, but hi - 1 gives 0 and not lo, so the next double above 1 is returned.
    const double w = x.hi - x.lo;
    // A difference rounded to nearest may fall short: the next double up is then an upper bound.
    if (w == 0 || (x.lo + w == x.hi && x.hi - w == x.lo))
        return w;
    return std::nextafter(w, std::numeric_limits<double>::infinity());
}

// One row per variable with every digit, whatever the digits box says. The empty and stopped marks
// are not part of this form; only the JSON form carries them.
std::string resultsCsv(const resultsData& data) {
    std::string out = "variable,lower,upper,width\r\n";
    for (std::size_t i = 0; i < data.names.size(); ++i) {
        const interval& x = data.values[i];
        out += csvField(data.names[i]) + "," + exactText(x.lo, "-inf", "inf") + "," + exactText(x.hi, "-inf", "inf")
               + "," + exactText(widthOf(x), "-inf", "inf") + "\r\n";
    }
    return out;
}

std::string resultsJson(const resultsData& data) {
    std::string out = "{\n  \"format\": \"quarvane-results\",\n  \"version\": 1,\n";
    out += "  \"problem\": " + jsonString(data.problem) + ",\n";
    out += std::string("  \"empty\": ") + (data.empty ? "true" : "false") + ",\n";
    out += std::string("  \"stopped\": ") + (data.stopped ? "true" : "false") + ",\n";
    out += "  \"variables\": [";
    for (std::size_t i = 0; i < data.names.size(); ++i) {
        const interval& x = data.values[i];
        // The comma goes before each object except the first, so none is left after the last.
        out += i == 0 ? "\n" : ",\n";
        // JSON has no number for infinity, so the words passed for it bring their own quotes and
        // become strings, while finite bounds stay numbers.
        out += "    {\"name\": " + jsonString(data.names[i]) + ", \"lower\": " + exactText(x.lo, "\"-oo\"", "\"+oo\"")
               + ", \"upper\": " + exactText(x.hi, "\"-oo\"", "\"+oo\"")
               + ", \"width\": " + exactText(widthOf(x), "\"-oo\"", "\"+oo\"") + "}";
    }
    // Without variables the bracket closes on the same line, giving an empty array.
    out += data.names.empty() ? "]\n}\n" : "\n  ]\n}\n";
    return out;
}

// Unlike the saved forms, this one rounds to the given digits: lower bounds down, upper bounds and
// widths up, as in the cells on screen.
std::string resultsTabText(const resultsData& data, int digits) {
    std::string out = "variable\tlower\tupper\twidth\n";
    for (std::size_t i = 0; i < data.names.size(); ++i) {
        const interval& x = data.values[i];
        out += data.names[i] + "\t" + outwardText(x.lo, digits, false) + "\t" + outwardText(x.hi, digits, true)
               + "\t" + outwardText(widthOf(x), digits, true) + "\n";
    }
    return out;
}

// ---- the widget

ResultsTable::ResultsTable(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ResultsTable"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    LabelDigits = new QLabel(this);
    SpinDigits = new QSpinBox(this);
    SpinDigits->setObjectName(QStringLiteral("SpinDigits"));
    SpinDigits->setRange(1, 17);
    SpinDigits->setValue(6);
    LabelDigits->setBuddy(SpinDigits);
    ButtonCopy = new QPushButton(this);
    ButtonCopy->setObjectName(QStringLiteral("ButtonCopyResults"));
    ButtonSave = new QPushButton(this);
    ButtonSave->setObjectName(QStringLiteral("ButtonSaveResults"));
    row->addWidget(LabelDigits);
    row->addWidget(SpinDigits);
    row->addStretch(1);
    row->addWidget(ButtonCopy);
    row->addWidget(ButtonSave);
    column->addLayout(row);
    Table = new QTableWidget(0, 4, this);
    Table->setObjectName(QStringLiteral("TableResults"));
    Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    Table->verticalHeader()->hide();
    // The names as wide as they need, the three numbers sharing the rest.
    Table->horizontalHeader()->setMinimumSectionSize(24);
    Table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    for (int c = 1; c < 4; ++c)
        Table->horizontalHeader()->setSectionResizeMode(c, QHeaderView::Stretch);
    Table->verticalHeader()->setDefaultSectionSize(Table->fontMetrics().height() + 6);
    Table->setWordWrap(false);
    column->addWidget(Table, 1);

    // Connected only after the first value is set and Table exists, since fill uses the table at
    // once.
    connect(SpinDigits, &QSpinBox::valueChanged, this, [this] { fill(); });
    connect(ButtonCopy, &QPushButton::clicked, this, &ResultsTable::CopyClick);
    // Ctrl+C in the table copies it whole, as the Copy button does.
    auto* copy = new QAction(this);
    copy->setShortcut(QKeySequence::Copy);
    // The shortcut acts while the focus is in this widget or one of its children, so Ctrl+C
    // elsewhere in the window keeps its own meaning.
    copy->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(copy);
    connect(copy, &QAction::triggered, this, &ResultsTable::CopyClick);
    connect(ButtonSave, &QPushButton::clicked, this, &ResultsTable::SaveClick);
    // The default way to ask for a path; SaveClick calls whatever ChooseFile holds. The options
    // and the language are read at each click, so the title follows a later setLanguage.
    // Extension, filter and title replace those that DialogOptions gave.
    ChooseFile = [this] {
        platform::FileDialogOptions options = DialogOptions ? DialogOptions() : platform::FileDialogOptions{};
        options.defaultExt = ".csv";
        options.filter = "CSV|*.csv|JSON|*.json";
        options.title = tableTextsFor(lang_).saveTitle;
        return platform::promptSaveFile(window(), options);
    };
    // Needs all the child widgets, as it sets their texts and calls fill. The widget then stays
    // hidden until SetResults.
    setLanguage(language::english);
    hide();
}

void ResultsTable::setLanguage(language lang) {
    lang_ = lang;
    const tableTexts& t = tableTextsFor(lang);
    Table->setHorizontalHeaderLabels({QString::fromUtf8(t.variable), QString::fromUtf8(t.lower),
                                      QString::fromUtf8(t.upper), QString::fromUtf8(t.width)});
    LabelDigits->setText(QString::fromUtf8(t.digits));
    ButtonCopy->setText(QString::fromUtf8(t.copy));
    ButtonSave->setText(QString::fromUtf8(t.save));
    ButtonSave->setToolTip(QString::fromUtf8(t.saveHint));
    // The note row is in the chosen language too, so the rows are built again.
    fill();
}

void ResultsTable::SetResults(const resultsData& results) {
    data_ = results;
    fill();
    show();
}

void ResultsTable::Clear() {
    data_.reset();
    fill();
    hide();
}

// Builds all rows anew from data_, the language and the digits box. Each change to one of these
// ends in a call here, so the cells hold no state of their own.
void ResultsTable::fill() {
    // Starting from no spans and no rows keeps anything of the earlier results, such as a note
    // across row 0, from carrying over.
    Table->clearSpans();
    Table->setRowCount(0);
    if (!data_)
        return;
    const tableTexts& t = tableTextsFor(lang_);
    const int digits = SpinDigits->value();
    const bool note = data_->empty || data_->stopped;
    // A note takes row 0 and moves the variables down by one: a stopped run with 3 variables has 4
    // rows, and names[0] is in row 1.
    const int first = note ? 1 : 0;
    Table->setRowCount(first + static_cast<int>(data_->names.size()));
    if (note) {
        // An empty box wins over an early stop when both are set. The table owns the item once
        // setItem has it.
        auto* item = new QTableWidgetItem(QString::fromUtf8(data_->empty ? t.empty : t.stopped));
        Table->setItem(0, 0, item);
        Table->setSpan(0, 0, 1, 4);
    }
    for (std::size_t i = 0; i < data_->names.size(); ++i) {
        const interval& x = data_->values[i];
        const int r = first + static_cast<int>(i);
        const QString cells[4] = {QString::fromStdString(data_->names[i]),
                                  QString::fromStdString(outwardText(x.lo, digits, false)),
                                  QString::fromStdString(outwardText(x.hi, digits, true)),
                                  QString::fromStdString(outwardText(widthOf(x), digits, true))};
        for (int c = 0; c < 4; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            if (c > 0)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The exact value, for the one who wants every digit.
            if (c == 1 || c == 2)
                item->setToolTip(QString::fromStdString(exactText(c == 1 ? x.lo : x.hi, "-oo", "+oo")));
            Table->setItem(r, c, item);
        }
    }
}

// Copies all the results and not just the selected rows, with the digits now shown.
void ResultsTable::CopyClick() {
    if (!data_)
        return;
    QApplication::clipboard()->setText(QString::fromStdString(resultsTabText(*data_, SpinDigits->value())));
}

// Writes JSON when the path ends in .json in any letter case, and CSV for every other ending or
// none. The returned text is the failure from replaceFileText; without results nothing is written
// and the text is empty.
std::string ResultsTable::SaveTo(const std::string& path) const {
    if (!data_)
        return {};
    const bool json = QString::fromStdString(path).endsWith(QStringLiteral(".json"), Qt::CaseInsensitive);
    return replaceFileText(path, json ? resultsJson(*data_) : resultsCsv(*data_));
}

void ResultsTable::SaveClick() {
    // Cleared before anything can return, so a cancelled dialog does not leave the failure of an
    // earlier save behind.
    saveFailure_.clear();
    if (!data_)
        return;
    // Calling an empty std::function would throw, so an unset ChooseFile counts as a cancelled
    // dialog.
    const std::optional<std::string> chosen = ChooseFile ? ChooseFile() : std::nullopt;
    if (!chosen)
        return;
    saveFailure_ = SaveTo(*chosen);
}

