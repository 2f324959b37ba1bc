// The results table: outward rounding of the bounds shown, the CSV and JSON forms, and the
// table beside the memo after a run.
#include <charconv>
#include <cmath>
#include <random>

#include <gtest/gtest.h>
#include <QApplication>
#include <QClipboard>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

#include "app/ProblemFile.h"
#include "app/ResultsTable.h"
#include "app_testing.h"
#include "dialog_testing.h"

using namespace quarvane;

namespace {

// Checks the interval results from number formatting up to the window: outwardText and widthOf
// first, then the CSV, JSON and tab texts built from a resultsData, and last the table that
// appears after a run. The helper reads a printed number back with from_chars and fails on
// leftover characters, so a text can be compared with the double it came from. The window test
// compares the clipboard and the saved files with those same text functions. Its steps share one
// form and depend on their order, since each starts from the state the step before it left.
double parsed(const std::string& s) {
    double v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    EXPECT_TRUE(ec == std::errc() && end == s.data() + s.size()) << s;
    return v;
}

} // namespace

// Sampled bounds of every magnitude: the text encloses the value, and is as close as its digits allow.
TEST(ResultsTableNumbers, BoundsAreRoundedOutwardsAndTightly) {
    // The seed is fixed, so a failing sample comes back on the next run with the same standard
    // library.
    std::mt19937_64 random(22);
    std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
    std::uniform_int_distribution<int> exponent(-300, 300);
    std::uniform_int_distribution<int> digitsOf(1, 17);
    for (int i = 0; i < 20000; ++i) {
        // The product stays below about 1e301, far from overflow. Zero and the infinities are left
        // to the table of cases, because log10 gives no usable unit for them.
        const double v = mantissa(random) * std::pow(10.0, exponent(random));
        const int digits = digitsOf(random);
        const double lower = parsed(outwardText(v, digits, false));
        const double upper = parsed(outwardText(v, digits, true));
        ASSERT_LE(lower, v) << v << " " << digits;
        ASSERT_GE(upper, v) << v << " " << digits;
        // No more than one unit of the last digit away (with a little room for the unit itself).
        const double unit = std::pow(10.0, std::floor(std::log10(std::fabs(v))) - (digits - 1));
        // For v = 1.2345 and 3 digits, floor(log10) is 0 and the unit is 10^(0-2) = 0.01, so 1.23
        // and 1.24 both pass while 1.22 would be too loose.
        ASSERT_LE(v - lower, unit * 1.000001) << v << " " << digits;
        ASSERT_LE(upper - v, unit * 1.000001) << v << " " << digits;
        // Seventeen significant digits tell any two doubles apart, so at that length both texts
        // must read back as the value itself.
        if (digits == 17) {
            ASSERT_EQ(lower, v);
            ASSERT_EQ(upper, v);
        }
    }
    struct Case { double v; int digits; const char* lower; const char* upper; };
    // Outward depends on the sign: the lower text of -1.23456789 grows in magnitude to -1.24. A
    // value its digits already express, such as 0.5, is not widened, and 9.99 at two digits
    // carries over to 10.
    const Case cases[] = {
        {1.23456789, 3, "1.23", "1.24"},
        {-1.23456789, 3, "-1.24", "-1.23"},
        {2.5, 1, "2", "3"},
        {0.5, 1, "0.5", "0.5"},
        {0.0, 6, "0", "0"},
        {1e300, 2, "1e+300", "1e+300"},
        {9.99, 2, "9.9", "10"},
        {-INFINITY, 6, "-oo", "-oo"},
        {INFINITY, 6, "+oo", "+oo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(outwardText(c.v, c.digits, false), c.lower);
        EXPECT_EQ(outwardText(c.v, c.digits, true), c.upper);
    }
    EXPECT_EQ(widthOf(interval(1, 3)), 2.0);
    EXPECT_EQ(widthOf(interval(-INFINITY, 3)), INFINITY);
    // 1 - 1e-17 rounds to 1 exactly; the width must still reach the true difference.
    EXPECT_GE(widthOf(interval(-1e-17, 1)), 1.0);
    // The true width lies closer to 1 than to the next double, about 1 + 2.2e-16, so a plain
    // subtraction gives 1.0. That would pass the check above but not this strict one.
    EXPECT_GT(widthOf(interval(-1e-17, 1)), 1.0);
}

TEST(ResultsTableForms, CsvAndJsonHoldEveryBoundExactly) {
    resultsData data;
    // The quotes must be escaped in the JSON; reading the document back has to return the path
    // unchanged.
    data.problem = "/tmp/a \"b\".csp";
    data.names = {"x", "alpha_2", "free"};
    data.values = {interval(0.1, 1.0 / 3.0), interval(-2, -2), interval(-INFINITY, 5)};
    const std::string csv = resultsCsv(data);
    const lineList lines = splitLines(csv);
    // The CSV ends with a line break, and that last break must not count as a fifth line.
    ASSERT_EQ(lines.size(), 4u);   // the header and three rows
    EXPECT_EQ(lines[0], "variable,lower,upper,width");
    // The expected text borrows the width from the line itself, so this fixes the name and the
    // bounds but leaves the digits of the width open.
    EXPECT_EQ(lines[1], "x,0.1,0.3333333333333333," + std::string(lines[1].substr(lines[1].rfind(',') + 1)));
    EXPECT_EQ(lines[2], "alpha_2,-2,-2,0");
    // The CSV writes infinities as -inf and inf, where the JSON and the tab text use -oo and +oo.
    EXPECT_EQ(lines[3], "free,-inf,5,inf");
    EXPECT_NE(csv.find("\r\n"), std::string::npos);
    EXPECT_EQ(parsed(lines[1].substr(2, lines[1].find(',', 2) - 2)), 0.1);

    const QJsonDocument json = QJsonDocument::fromJson(QByteArray::fromStdString(resultsJson(data)));
    ASSERT_TRUE(json.isObject());
    const QJsonObject root = json.object();
    EXPECT_EQ(root["format"].toString(), "quarvane-results");
    EXPECT_EQ(root["version"].toInt(), 1);
    EXPECT_EQ(root["problem"].toString(), "/tmp/a \"b\".csp");
    EXPECT_FALSE(root["empty"].toBool());
    EXPECT_FALSE(root["stopped"].toBool());
    const QJsonArray variables = root["variables"].toArray();
    ASSERT_EQ(variables.size(), 3);
    EXPECT_EQ(variables[0].toObject()["name"].toString(), "x");
    EXPECT_EQ(variables[0].toObject()["lower"].toDouble(), 0.1);
    EXPECT_EQ(variables[0].toObject()["upper"].toDouble(), 1.0 / 3.0);
    // A width rounded upwards may exceed the plain difference, so this is a lower limit and not an
    // equality.
    EXPECT_GE(variables[0].toObject()["width"].toDouble(), 1.0 / 3.0 - 0.1);
    // Infinite bounds as the command line's JSON writes them.
    EXPECT_EQ(variables[2].toObject()["lower"].toString(), "-oo");
    EXPECT_EQ(variables[2].toObject()["upper"].toDouble(), 5.0);
    EXPECT_EQ(variables[2].toObject()["width"].toString(), "+oo");

    resultsData none;
    none.empty = true;
    EXPECT_EQ(resultsCsv(none), "variable,lower,upper,width\r\n");
    const QJsonObject empty = QJsonDocument::fromJson(QByteArray::fromStdString(resultsJson(none))).object();
    EXPECT_TRUE(empty["empty"].toBool());
    EXPECT_TRUE(empty["variables"].toArray().isEmpty());

    // At two digits 1/3 goes up to 0.34 and the width 0.2333 up to 0.24, while -2 stays exact.
    // Rows end with a bare newline here, not the CSV's carriage return and newline.
    EXPECT_EQ(resultsTabText(data, 2), "variable\tlower\tupper\twidth\nx\t0.1\t0.34\t0.24\nalpha_2\t-2\t-2\t0\n"
                                       "free\t-oo\t5\t+oo\n");
}

TEST_F(DialogTest, ARunShowsItsResultsAsATableBesideTheMemo) {
    form->resize(900, 700);
    form->show();
    // Measured before any run, as the reference for the narrower memo beside the table and for the
    // full width restored at the end.
    const int fullMemo = form->MessageMemo->width();
    EXPECT_TRUE(form->Results->isHidden());
    form->ListBoxVariables->SetItems(lines({"x in [0,4]", "y in [1,3]"}));
    // y is at least 1, so x can be at most 1; x is at least 0, so y can be at most 2.
    form->ListBoxConstraints->SetItems(lines({"x + y = 2"}));
    form->Run2Click();
    form->WaitForRun();
    ResultsTable& results = *form->Results;
    ASSERT_TRUE(results.isVisible());
    QTableWidget& table = *results.Table;
    ASSERT_EQ(table.rowCount(), 2);
    EXPECT_EQ(table.horizontalHeaderItem(1)->text(), "Lower bound");
    EXPECT_EQ(table.item(0, 0)->text(), "x");
    // x in [0, 1 + 1e-7]: six digits show the upper bound rounded up, never down to 1.
    const interval x = results.Data()->values[0];
    EXPECT_EQ(x.lo, 0.0);
    EXPECT_GT(x.hi, 1.0);
    EXPECT_LT(x.hi, 1.000001);
    EXPECT_EQ(table.item(0, 1)->text(), "0");
    EXPECT_EQ(table.item(0, 2)->text(), "1.00001");
    EXPECT_EQ(table.item(1, 0)->text(), "y");
    EXPECT_EQ(table.item(1, 1)->text(), "1");
    // Beside the memo, inside the results frame, with no overlap.
    const QRect memo = form->MessageMemo->geometry();
    const QRect beside = results.geometry();
    EXPECT_LT(memo.width(), fullMemo);
    EXPECT_GT(beside.left(), memo.right());
    EXPECT_EQ(beside.top(), memo.top());
    EXPECT_EQ(beside.height(), memo.height());
    EXPECT_LE(beside.right(), form->Bevel3->geometry().right());
    EXPECT_GE(beside.width(), 300);

    results.SpinDigits->setValue(3);
    // New digits redraw the table from the kept data without another run: the same bound just
    // above 1 now rounds up to 1.01.
    EXPECT_EQ(table.item(0, 2)->text(), "1.01");
    results.ButtonCopy->click();
    // The copy follows the digits on display, whereas the saved files below do not depend on them.
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), resultsTabText(*results.Data(), 3));
    EXPECT_EQ(QApplication::clipboard()->text().left(31), "variable\tlower\tupper\twidth\nx\t0\t");

    // Saved as CSV or JSON by the name's extension; the dialog starts beside the problem.
    std::string proposed;
    // Stands in for the file dialog and records the name proposed at that moment. The proposal
    // ends in .csv but the chosen path in .json, so the chosen name decides the format.
    results.ChooseFile = [&] {
        proposed = results.DialogOptions().proposedName;
        return std::optional<std::string>(dir.file("r.json"));
    };
    results.ButtonSave->click();
    EXPECT_EQ(proposed, "results.csv");
    EXPECT_EQ(results.LastSaveFailure(), "");
    EXPECT_EQ(readFileText(dir.file("r.json")), resultsJson(*results.Data()));
    results.ChooseFile = [&] { return std::optional<std::string>(dir.file("r.csv")); };
    results.ButtonSave->click();
    EXPECT_EQ(readFileText(dir.file("r.csv")), resultsCsv(*results.Data()));
    EXPECT_EQ(readFileText(dir.file("r.csv")).substr(0, 32), "variable,lower,upper,width\r\nx,0,");
    // The test makes no folder of this name, so the save fails and must leave a message.
    results.ChooseFile = [&] { return std::optional<std::string>(dir.file("gone/r.csv")); };
    results.ButtonSave->click();
    EXPECT_NE(results.LastSaveFailure(), "");

    // The existing table is relabelled in place, with no new run.
    form->SpeedButtonVersionFrancaiseClick();
    EXPECT_EQ(table.horizontalHeaderItem(1)->text(), QString::fromUtf8("Borne inférieure"));
    EXPECT_EQ(results.ButtonSave->text(), "Enregistrer...");

    // No solution: said in the table; another problem: the table goes and the memo is whole again.
    form->ListBoxConstraints->SetItems(lines({"x + y = 20"}));
    // With x at most 4 and y at most 3 the sum cannot pass 7, so 20 has no solution and one
    // message row replaces the variables.
    form->Run2Click();
    form->WaitForRun();
    ASSERT_TRUE(results.isVisible());
    ASSERT_EQ(table.rowCount(), 1);
    EXPECT_EQ(table.item(0, 0)->text(), QString::fromUtf8("Boîte vide\u00a0: pas de solution dans ces domaines"));
    // Answers the unsaved-changes question in advance; otherwise the next click would wait for a
    // user.
    form->AskSaveChanges = [] { return platform::saveChoice::discard; };
    form->New1Click();
    EXPECT_TRUE(results.isHidden());
    EXPECT_EQ(form->MessageMemo->width(), fullMemo);
}
