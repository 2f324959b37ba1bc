// Runs quarvane-cli as a separate program on the golden problems and on the examples.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <pty.h>

#include "cli_runner.h"
#include "support/interval_testing.h"

using namespace quarvane;

namespace {

// Directory iteration has no defined order, so the names are sorted and can be compared with a
// literal list. Such a list must itself be in byte order, for example "h.csp", "h.sol", "p.csp".
// Subfolders appear by name but are not entered, and a stray file of any kind makes the comparison
// fail.
std::vector<std::string> filesIn(const TempDir& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The extension must be exactly ".csp", so the .sol, .lines and .message files kept beside the
// golden problems are passed over. Sorting makes the tests visit the problems in the same order on
// each machine. A folder that does not exist makes the iterator throw, which fails the calling
// test.
std::vector<std::filesystem::path> problemsIn(const std::filesystem::path& dir)
{
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().extension() == ".csp") found.push_back(entry.path());
    std::sort(found.begin(), found.end());
    return found;
}

// With a start position of 0, rfind can only match at the very beginning, so the rest of a long
// text is not searched. An empty head matches any text, which the tables below use for rows that
// put no demand on standard output.
bool startsWith(const std::string& text, const std::string& head) { return text.rfind(head, 0) == 0; }

// The opening of the first output line, up to where the measured time starts. The time differs
// from run to run, so tests compare this prefix and then what follows the first line break.
const std::string TIME_LINE = "computation time : 0 contraction in : ";

}  // namespace

// The files beside a problem choose what is expected of it: with a .message file it must be
// refused with status 2, otherwise its .lines and .sol files hold the exact output. A new golden
// problem therefore needs no change here, only its files.
TEST(Cli, GoldenProblemsGiveTheirFilesAndStatusByteForByte)
{
    const std::filesystem::path goldenDir = std::filesystem::path(QUARVANE_TEST_DATA) / "golden";
    const auto problems = problemsIn(goldenDir);
    // Without this floor an empty golden folder would let the loop run zero times and the test
    // pass with nothing checked.
    ASSERT_GE(problems.size(), 10u);
    for (const auto& problem : problems) {
        const std::string stem = problem.stem().string();
        SCOPED_TRACE(stem);
        // A new folder for each problem, so that the directory listing at the end shows what this
        // one run created and nothing from the problem before.
        TempDir folder;
        std::filesystem::copy_file(problem, folder.path / problem.filename());
        // The program runs inside the folder and gets the bare file name. Messages repeat the name
        // as it was given, so a full path here would no longer match the text built below.
        const cliRun run = runCli(folder, {problem.filename().string()});
        const auto message = goldenDir / (stem + ".message");
        if (std::filesystem::exists(message)) {
            EXPECT_EQ(run.status, 2);
            EXPECT_EQ(run.out, "");
            // The compile message as the window shows it, after a line naming the problem (and
            // after the front end's own "ERREUR:" line).
            const std::string want = "cannot compile the problem file " + problem.filename().string() + ":\n"
                                     + readFile(message);
            // The sizes are unsigned: were the error text shorter than the wanted text, the
            // subtraction below would wrap round to a huge position and substr would throw. The
            // assertion stops the test first, with a readable failure.
            ASSERT_GE(run.err.size(), want.size());
            EXPECT_EQ(run.err.substr(run.err.size() - want.size()), want);
            EXPECT_EQ(filesIn(folder), std::vector<std::string>{problem.filename().string()});
            continue;
        }
        const std::string lines = readFile(goldenDir / (stem + ".lines"));
        // The words count only at position 0 of the expected lines. They select status 1, no
        // solution, instead of 0; the .sol file is compared in both cases, since an empty box is
        // also written out.
        const bool none = lines.find("empty box") == 0;
        EXPECT_EQ(run.status, none ? 1 : 0);
        ASSERT_TRUE(startsWith(run.out, TIME_LINE)) << run.out;
        const std::size_t end = run.out.find('\n');
        // If no line break were found, end + 1 would wrap to 0 and the whole output, time line
        // included, would be compared with the golden lines.
        ASSERT_NE(end, std::string::npos);
        EXPECT_EQ(run.out.substr(end + 1), lines);
        EXPECT_EQ(readFile(folder.path / (stem + ".sol")), readFile(goldenDir / (stem + ".sol")));
        // The run may only read its problem: the copy must still equal the original byte for byte.
        // The listing after it then allows one new file, the solution.
        EXPECT_EQ(readFile(folder.path / problem.filename()), readFile(problem));
        EXPECT_EQ(filesIn(folder), (std::vector<std::string>{problem.filename().string(), stem + ".sol"}));
    }
}

// Examples have no recorded output, so this test checks what holds for each of them: a result with
// status 0 or 1, no front end error, the layout of the file itself, and agreement between its
// first line and the status.
TEST(Cli, EveryExampleRunsToAResult)
{
    const auto examples = problemsIn(QUARVANE_EXAMPLES);
    ASSERT_GE(examples.size(), 10u);
    for (const auto& example : examples) {
        const std::string stem = example.stem().string();
        SCOPED_TRACE(stem);
        TempDir folder;
        std::filesystem::copy_file(example, folder.path / example.filename());
        const cliRun run = runCli(folder, {example.filename().string()});
        // Either result status passes here, with the error text printed when neither fits. The
        // last check of the loop decides which of the two this example must give.
        EXPECT_TRUE(run.status == 0 || run.status == 1) << run.status << "\n" << run.err;
        EXPECT_TRUE(startsWith(run.out, TIME_LINE)) << run.out;
        EXPECT_EQ(run.err.find("ERREUR"), std::string::npos) << run.err;
        const std::string text = readFile(example);
        EXPECT_TRUE(startsWith(text, "//")) << "an example starts with a line that says what it shows";
        // The line breaks are part of the search, so this holds the examples to CR LF line ends
        // and to a header that stands alone on its line, below the opening remark.
        EXPECT_NE(text.find("\r\nInput variables\r\n"), std::string::npos);
        EXPECT_EQ(filesIn(folder), (std::vector<std::string>{example.filename().string(), stem + ".sol"}));
        // An example says in its first line whether it has a solution.
        const bool infeasible = text.substr(0, text.find('\n')).find("no solution") != std::string::npos;
        EXPECT_EQ(run.status, infeasible ? 1 : 0);
    }
}

namespace {

const std::string TRY = "Try 'quarvane-cli --help' for more information.\n";

// A problem whose bounds move by a little at every pass for a very long time.
const char* const SLOW_PROBLEM =
    "Input variables\r\nx in [0,1e9]\r\ny in [0,1e9]\r\nOutput variables\r\nConstraints\r\n"
    "x = y + 0.001\r\ny = x + 0.001\r\nEnd\r\n";

// Each pass brings both bounds halfway to x = y = 2.
const char* const HALVING_PROBLEM =
    "Input variables\r\nx in [0,10]\r\ny in [0,10]\r\nOutput variables\r\nConstraints\r\n"
    "x = 0.5*y + 1\r\ny = 0.5*x + 1\r\nEnd\r\n";

// The copy gets a short name so that the argument tables stay readable. copy_file without options
// throws when the target exists, so a name can be used once per folder.
void copyGolden(const TempDir& folder, const std::string& stem, const std::string& as)
{
    std::filesystem::copy_file(std::filesystem::path(QUARVANE_TEST_DATA) / "golden" / (stem + ".csp"),
                               folder.path / as);
}

}  // namespace

TEST(Cli, OptionsAndUsage)
{
    // All rows below share this folder. p.csp has no solution, so a valid run on it ends with 1;
    // q.csp has one and ends with 0; h.csp converges slowly enough for a pass limit of 0 to stop
    // it with 3. Status 2 stands for a refused command line or an unreadable problem.
    TempDir folder;
    copyGolden(folder, "g06_infeasible", "p.csp");
    copyGolden(folder, "g01_two_circles", "q.csp");
    writeFile(folder.path / "h.csp", HALVING_PROBLEM);
    // err: the whole of standard error when it starts with "quarvane-cli: " (a usage error is
    // that line and the Try line), otherwise a part of it.
    struct Case { std::vector<std::string> args; int status; const char* out; std::string err; };
    // Options are tried in both spellings, "--lang de" and "--lang=de", because the value arrives
    // differently. The row with an empty argument list starts the program with no arguments at
    // all. "--help --fast" shows that help is given before the unknown option after it is
    // complained about, and "--" ends the options ahead of the file name.
    const Case cases[] = {
        {{"--help"}, 0, "Usage: quarvane-cli", ""},
        {{"-h"}, 0, "Usage: quarvane-cli", ""},
        {{"--version"}, 0, "quarvane-cli ", ""},
        {{"--help", "--fast"}, 0, "Usage: quarvane-cli", ""},
        {{}, 2, "", "quarvane-cli: missing problem file\n"},
        {{"--lang", "de", "p.csp"}, 2, "", "quarvane-cli: invalid argument 'de' for '--lang' (en or fr)\n"},
        {{"--lang=de", "p.csp"}, 2, "", "quarvane-cli: invalid argument 'de' for '--lang' (en or fr)\n"},
        {{"p.csp", "--lang"}, 2, "", "quarvane-cli: option '--lang' requires an argument\n"},
        {{"--precision", "x", "p.csp"}, 2, "", "quarvane-cli: invalid argument 'x' for '--precision' (a number above 0)\n"},
        {{"--precision", "-1", "p.csp"}, 2, "", "quarvane-cli: invalid argument '-1' for '--precision' (a number above 0)\n"},
        {{"--precision=nan", "p.csp"}, 2, "", "quarvane-cli: invalid argument 'nan' for '--precision' (a number above 0)\n"},
        {{"--precision", "0", "p.csp"}, 2, "", "quarvane-cli: invalid argument '0' for '--precision' (a number above 0)\n"},
        {{"--precision", "1e-4x", "p.csp"}, 2, "", "quarvane-cli: invalid argument '1e-4x' for '--precision' (a number above 0)\n"},
        {{"--precision=", "p.csp"}, 2, "", "quarvane-cli: invalid argument '' for '--precision' (a number above 0)\n"},
        {{"--max-passes", "-1", "p.csp"}, 2, "", "quarvane-cli: invalid argument '-1' for '--max-passes' (a whole number from 0 up)\n"},
        {{"--max-passes=1.5", "p.csp"}, 2, "", "quarvane-cli: invalid argument '1.5' for '--max-passes' (a whole number from 0 up)\n"},
        {{"--timeout", "0", "p.csp"}, 2, "", "quarvane-cli: invalid argument '0' for '--timeout' (a number of seconds above 0, at most 1e9)\n"},
        {{"--timeout=1e300", "p.csp"}, 2, "", "quarvane-cli: invalid argument '1e300' for '--timeout' (a number of seconds above 0, at most 1e9)\n"},
        {{"--format", "xml", "p.csp"}, 2, "", "quarvane-cli: invalid argument 'xml' for '--format' (text or json)\n"},
        {{"--output=", "p.csp"}, 2, "", "quarvane-cli: invalid argument '' for '--output' (a file name)\n"},
        {{"--fast", "p.csp"}, 2, "", "quarvane-cli: unrecognized option '--fast'\n"},
        {{"--fast=1", "p.csp"}, 2, "", "quarvane-cli: unrecognized option '--fast'\n"},
        {{"-x", "p.csp"}, 2, "", "quarvane-cli: invalid option -- 'x'\n"},
        {{"--version=2"}, 2, "", "quarvane-cli: option '--version' doesn't allow an argument\n"},
        {{"p.csp", "q.csp"}, 2, "", "quarvane-cli: extra operand 'q.csp' (one problem file only)\n"},
        {{"p.txt"}, 2, "", "quarvane-cli: the problem file must end in .csp: 'p.txt'\n"},
        {{"missing.csp"}, 2, "", "cannot read the problem file missing.csp: No such file or directory\n"},
        {{"--lang", "fr", "p.csp"}, 1, "computation time : 0 contraction in : ", ""},
        {{"--lang=en", "p.csp"}, 1, "computation time : 0 contraction in : ", ""},
        {{"--precision", "0.5", "q.csp"}, 0, "computation time : 0 contraction in : ", ""},
        {{"--precision=0.5", "--", "q.csp"}, 0, "computation time : 0 contraction in : ", ""},
        {{"--max-passes", "1000", "h.csp"}, 0, "computation time : 0 contraction in : ", ""},
        {{"--timeout=1000", "h.csp"}, 0, "computation time : 0 contraction in : ", ""},
        {{"--max-passes=0", "h.csp"}, 3, "computation time : 0 contraction in : ",
         "quarvane-cli: stopped by --max-passes 0 after 0 passes, short of the fixed point: the box reached still "
         "holds every solution\n"},
    };
    for (const Case& c : cases) {
        // The trace is built from the arguments, since several rows have an empty error text and
        // could not be told apart by it. An empty argument would show only as a second blank.
        std::string joined;
        for (const std::string& a : c.args) joined += a + " ";
        SCOPED_TRACE(joined);
        const cliRun run = runCli(folder, c.args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_TRUE(startsWith(run.out, c.out)) << run.out;
        // Rows with a full message are compared whole. The Try line is added only for status 2
        // with a message starting with 'q': a usage error gets it, "cannot read ..." does not, and
        // neither does the --max-passes 0 row, whose status is 3. Reading err[0] is in range
        // because both prefixes tested here are non-empty.
        if (startsWith(c.err, "quarvane-cli: ") || startsWith(c.err, "cannot read ")) {
            EXPECT_EQ(run.err, c.err + (c.status == 2 && c.err[0] == 'q' ? TRY : ""));
        } else {
            EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
        }
    }
    // The language of the empty box line.
    EXPECT_NE(runCli(folder, {"--lang", "fr", "p.csp"}).out.find("\nBoite vide: Il n'y a pas de solution dans ces domaines intervalles\n"),
              std::string::npos);
    // Three problems and one solution file for each. p.sol is there although p.csp has an empty
    // box, and the refused command lines have left nothing behind.
    EXPECT_EQ(filesIn(folder), (std::vector<std::string>{"h.csp", "h.sol", "p.csp", "p.sol", "q.csp", "q.sol"}));
}

TEST(CliPave, WritesThePavingFileAndPrintsTheClustersAsJson)
{
    // The circle x^2 + y^2 = 1 and the line x + y = 1 meet at (1, 0) and (0, 1), so a paving must
    // end with two separate places. The runs below reuse c.csp and each writes c.pav anew, so the
    // file has to be read before the next run.
    TempDir folder;
    writeFile(folder.path / "c.csp", "Input variables\nx in [-2,2]\ny in [-2,2]\nConstraints\n"
                                     "x^2 + y^2 = 1\nx + y = 1\nProjected variables\nx\nEnd\n");
    // Under the sweep schedule the two points remain boundary boxes: found but not proven, hence 0
    // solutions and "proven": false. The status is still 0, because a paving that ran to its end
    // is complete whatever labels its boxes have.
    const cliRun json = runCli(folder, {"--pave", "--schedule", "sweep", "--format", "json", "--threads", "2", "c.csp"});
    EXPECT_EQ(json.status, 0) << json.err;
    for (const char* piece : {"\"status\": \"complete\"", "\"counts\": {\"inner\": 0, \"boundary\": 2, \"unexplored\": 0}",
                              "\"solutions\": 0,\n", "{\"label\": \"boundary\", \"box\": {\"x\": [",
                              "\"clusters\": [", "\"boxes\": 1, \"proven\": false}",
                              "\"projections\": {\"x\": [[", "\"bisections\": 1,", "\"time_s\": "})
        EXPECT_NE(json.out.find(piece), std::string::npos) << piece << "\n" << json.out;
    // The header says which settings were in force; no --eps was given, so precision=0.001 is the
    // default for this problem. Three line breaks mean the header and one line for each of the two
    // boxes.
    const std::string pav = readFile(folder.path / "c.pav");
    EXPECT_TRUE(startsWith(pav, "paving schedule=sweep precision=0.001 tolerance=0.0001 variables=x,y status=complete "));
    EXPECT_EQ(std::count(pav.begin(), pav.end(), '\n'), 3);
    EXPECT_NE(pav.find("\nboundary ["), std::string::npos);

    // A tiny precision with a limit of one box forces an early stop. That is status 3, not an
    // error: the boxes so far are still reported, and the wording turns singular, "1 undecided
    // box".
    const cliRun limited = runCli(folder, {"--pave", "--schedule", "sweep", "--eps", "1e-9", "--max-boxes", "1", "c.csp"});
    EXPECT_EQ(limited.status, 3);
    EXPECT_TRUE(startsWith(limited.out, "paving incomplete (stopped by the box limit): 0 inner, 1 boundary, ")) << limited.out;
    EXPECT_NE(limited.out.find("\n0 solutions proven (existence and uniqueness), 1 undecided box\nclusters: "),
              std::string::npos) << limited.out;
    // The same file said status=complete after the first run, so this also shows that the second
    // run replaced it.
    EXPECT_NE(readFile(folder.path / "c.pav").find("status=incomplete"), std::string::npos);

    // By default a paving runs the worklist with interval Newton: both points are proven.
    const cliRun proven = runCli(folder, {"--pave", "--eps", "1e-6", "c.csp"});
    EXPECT_EQ(proven.status, 0) << proven.err;
    EXPECT_TRUE(startsWith(proven.out, "paving complete: 0 inner, 0 boundary, 0 unexplored\n"
                                       "2 solutions proven (existence and uniqueness), 0 undecided boxes\n")) << proven.out;
    // In both headers the tolerance is a tenth of the precision: 0.001 gives 0.0001 and 1e-6 gives
    // 1e-07. The two proven points become "solution" lines, so the count of three line breaks is
    // the same as in the sweep run.
    const std::string provenPav = readFile(folder.path / "c.pav");
    EXPECT_TRUE(startsWith(provenPav, "paving schedule=worklist precision=1e-06 tolerance=1e-07 bisector=absolute ")) << provenPav;
    EXPECT_EQ(std::count(provenPav.begin(), provenPav.end(), '\n'), 3);
    EXPECT_NE(provenPav.find("\nsolution ["), std::string::npos);

    struct Case { std::vector<std::string> args; const char* err; };
    // Each row breaks one option value, or leaves it out, and expects status 2 with a message that
    // names the value, the option and the accepted range. Only a part of the error text is
    // compared, so the prefix and the Try line are not checked here.
    const Case cases[] = {
        {{"--pave", "--eps", "0", "c.csp"}, "invalid argument '0' for '--eps' (a number above 0)"},
        {{"--pave", "--eps", "inf", "c.csp"}, "invalid argument 'inf' for '--eps' (a number above 0)"},
        {{"--pave", "--threads", "0", "c.csp"}, "invalid argument '0' for '--threads' (a whole number from 1 to 4096)"},
        {{"--pave", "--max-boxes", "-1", "c.csp"}, "invalid argument '-1' for '--max-boxes' (a whole number from 0 up)"},
        {{"--pave", "--timeout", "soon", "c.csp"}, "invalid argument 'soon' for '--timeout' (a number of seconds above 0, at most 1e9)"},
        {{"--pave", "--format", "xml", "c.csp"}, "invalid argument 'xml' for '--format' (text or json)"},
        {{"--pave", "--schedule", "random", "c.csp"}, "invalid argument 'random' for '--schedule' (sweep or worklist)"},
        {{"--pave", "--eps"}, "option '--eps' requires an argument"},
        {{"--pave", "-"}, "--pave reads a problem file, not the standard input"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.err);
        const cliRun run = runCli(folder, c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    }
}

// Every box's .pav line and its JSON entry are made together by the workers: they must still
// go out as pairs, in the paving's order, unexplored boxes of a cut paving included, and the
// JSON must not depend on the number of threads.
TEST(CliPave, JsonBoxesAndPavLinesAgreeOneByOneForAnyThreadCount)
{
    TempDir folder;
    writeFile(folder.path / "r.csp", "Input variables\nx in [-2,2]\ny in [-2,2]\nConstraints\n"
                                     "x^2 + y^2 in [1,2]\nEnd\n");
    // A match needs a digit right after the optional sign, so letters and punctuation in a line
    // are skipped. The variables are called x and y for that reason: a digit in a name would be
    // counted as one more bound.
    const std::regex number(R"([-+]?[0-9][0-9.]*(?:e[-+]?[0-9]+)?)");
    // The iterator refers to the characters of text while it runs. Passing a temporary is fine
    // here, because it lives until the call has returned and the values are copied out as doubles.
    const auto numbers = [&number](const std::string& text) {
        std::vector<double> values;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), number); it != std::sregex_iterator(); ++it)
            values.push_back(std::stod(it->str()));
        return values;
    };
    // Filled by the first pass with one thread and compared in the second with four. The order of
    // the thread counts matters only in that the single-thread output is the yardstick.
    std::string reference;
    for (const char* threads : {"1", "4"}) {
        SCOPED_TRACE(threads);
        // The box limit cuts this paving short, which is why status 3 is expected. The cut is
        // wanted: it leaves boxes labelled "unexplored", and their order and pairing are to be
        // checked as well.
        const cliRun run = runCli(folder, {"--pave", "--eps", "0.01", "--max-boxes", "1500", "--threads", threads,
                                           "--format", "json", "r.csp"});
        EXPECT_EQ(run.status, 3) << run.err;
        std::istringstream pav(readFile(folder.path / "r.pav"));
        std::string line;
        // The header has no counterpart in the JSON. If it were not read away here, each JSON box
        // would be compared with the line before its own.
        std::getline(pav, line);   // the header
        std::istringstream json(run.out);
        int boxes = 0, unexplored = 0;
        std::string entry;
        while (std::getline(json, entry)) {
            // Lines of the JSON that do not open a box entry are skipped without reading from the
            // .pav file, so the two streams move forward together, one line for one box. The four
            // blanks of indentation are part of the match.
            if (!startsWith(entry, "    {\"label\": \"")) continue;
            ASSERT_TRUE(std::getline(pav, line)) << "more JSON boxes than .pav lines: " << entry;
            const std::string label = line.substr(0, line.find(' '));
            EXPECT_TRUE(startsWith(entry, "    {\"label\": \"" + label + "\", \"box\": {\"x\": [")) << entry << "\n" << line;
            // Cutting at "box" leaves the intervals and what follows. Two variables with a lower
            // and an upper bound give four numbers, in the same order as on the .pav line, and the
            // assertions make sure of that before the loop indexes both lists.
            const std::vector<double> exact = numbers(entry.substr(entry.find("\"box\"")));
            const std::vector<double> rounded = numbers(line);
            ASSERT_EQ(exact.size(), 4u) << entry;
            ASSERT_EQ(rounded.size(), 4u) << line;
            // The two files do not print a bound with the same number of digits, so equality is
            // too strict. The bounds lie within [-2,2], where an absolute 1e-12 still tells
            // neighbouring boxes apart.
            for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(rounded[i], exact[i], 1e-12) << entry << "\n" << line;
            ++boxes;
            unexplored += label == "unexplored";
        }
        // The loop stops when the JSON ends; a line still to be read here would be a box that the
        // JSON lacks. Together with the assertion in the loop this makes the counts equal.
        EXPECT_FALSE(std::getline(pav, line)) << "more .pav lines than JSON boxes: " << line;
        // The limit was 1500, and the unexplored boxes are entries too, so the total has to lie
        // above it. The next check makes sure the cut paving did list such boxes.
        EXPECT_GT(boxes, 1500);
        EXPECT_GT(unexplored, 0);
        // The running time differs between runs, so the comparison stops just before it.
        // Everything printed ahead of it must be the same text for one thread and for four.
        const std::string out = run.out.substr(0, run.out.find("\"time_s\""));
        if (reference.empty()) reference = out;
        else EXPECT_EQ(out, reference);
    }
}

// --explain as a user runs it: the core of the infeasible example in both languages, the causes
// of the robot arm's bounds, and the options it cannot go with.
TEST(CliExplain, CoreOfTheInfeasibleExampleAndCausesOfTheRobotArmsBounds)
{
    TempDir folder;
    for (const char* name : {"infeasible.csp", "robot_arm.csp"})
        writeFile(folder.path / name, readFile(std::filesystem::path(QUARVANE_EXAMPLES) / name));

    // On the circle x^2 + y^2 = 4 the sum x + y reaches at most 2 * sqrt(2), about 2.83, so x + y
    // = 3 cannot hold with it. The status stays 1, as for a run without --explain, and the line
    // numbers are those of the example file, so adding a line near its top changes this text.
    const cliRun empty = runCli(folder, {"--explain", "infeasible.csp"});
    EXPECT_EQ(empty.status, 1);
    EXPECT_NE(empty.out.find("empty box: there is no solution in interval's domains\n"
                             "These 2 constraints have no common solution: lines 8, 9\n"
                             "  line 8: x^2 + y^2 = 4\n"
                             "  line 9: x + y = 3\n"),
              std::string::npos)
        << empty.out;
    const cliRun french = runCli(folder, {"--lang=fr", "--explain", "infeasible.csp"});
    EXPECT_NE(french.out.find("Ces 2 contraintes n'ont pas de solution commune : lignes 8, 9\n"), std::string::npos)
        << french.out;

    // The expected layout is the time line, then three lines for each of two variables: the
    // interval, the cause of the lower bound and the cause of the upper bound. That is 1 + 2 * 3 =
    // 7 lines, with the variables at 1 and 4.
    const cliRun arm = runCli(folder, {"--explain", "robot_arm.csp"});
    EXPECT_EQ(arm.status, 0);
    std::vector<std::string> lines;
    std::istringstream stream(arm.out);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    // An assertion and not an expectation, because the checks below index up to lines[6] and would
    // read past the end of a shorter list.
    ASSERT_EQ(lines.size(), 7u) << arm.out;
    // Each variable's line is followed by its lower and its upper bound's cause.
    for (const std::size_t k : {std::size_t{1}, std::size_t{4}}) {
        EXPECT_TRUE(startsWith(lines[k + 1], "  lower bound: line ")) << lines[k + 1];
        EXPECT_TRUE(startsWith(lines[k + 2], "  upper bound: line ")) << lines[k + 2];
        EXPECT_NE(lines[k + 1].find(", pass "), std::string::npos);
    }
    EXPECT_TRUE(startsWith(lines[1], "a in ["));
    EXPECT_TRUE(startsWith(lines[4], "b in ["));

    // Four things --explain cannot be combined with: the standard input, JSON output, a paving and
    // the worklist schedule. Each is refused with status 2 and a message that mentions --explain.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--explain", "-"},
                                                 std::vector<std::string>{"--explain", "--format=json", "robot_arm.csp"},
                                                 std::vector<std::string>{"--explain", "--pave", "robot_arm.csp"},
                                                 std::vector<std::string>{"--explain", "--schedule=worklist", "robot_arm.csp"}}) {
        const cliRun refused = runCli(folder, args);
        EXPECT_EQ(refused.status, 2);
        EXPECT_NE(refused.err.find("--explain"), std::string::npos) << refused.err;
    }
}

// An explanation whose core search would not end keeps to the run's --timeout: status 3, the
// run's lines alone, and a line that says why.
TEST(CliExplain, TimeoutReachesTheCoreSearch)
{
    TempDir folder;
    writeFile(folder.path / "slow.csp",
              "Input variables\nx\ny in [1e-5, 1e5]\nOutput variables\nConstraints\n"
              "log(y) + exp(-x) = sqrt(y) / (x^3 + 1)\nabs(x) - sqr(y) in [-oo, 3]\n"
              "min(x, y, 0) = max(sign(x), heavy(y), ramp(x - 0))\nEnd\n");
    // The box is already found empty when the time runs out, which alone would mean status 1.
    // Because the search for the responsible constraints was cut, the status is 3 instead: the
    // empty box line is printed, no core is claimed, and standard error names the limit.
    const cliRun run = runCli(folder, {"--explain", "--precision", "1e-5", "--timeout", "0.5", "slow.csp"});
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.out.find("constraints have no common solution"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("empty box: there is no solution in interval's domains"), std::string::npos) << run.out;
    EXPECT_NE(run.err.find("stopped by --timeout 0.5 before the explanation was complete"), std::string::npos) << run.err;
}

// The worklist schedule on every golden problem: the same outcome as the default run, the
// schedule named in the JSON report, and the --stats line on standard error.
TEST(CliSchedule, WorklistGivesTheSameOutcomesAndItsStatistics)
{
    TempDir folder;
    // The leading group lets the statistics follow other lines on standard error. Group 2 is the
    // schedule and group 3 the word for its unit of work, read back by index below, so a new group
    // placed before them would shift both. The time must have exactly six decimals.
    const std::regex statsLine("(^|\n)stats: schedule=(sweep|worklist) nodes=[0-9]+ (sweeps|revisions)=[0-9]+ "
                               "time_s=[0-9]+\\.[0-9]{6}\n");
    for (const std::filesystem::path& problem : problemsIn(std::filesystem::path(QUARVANE_TEST_DATA) / "golden")) {
        SCOPED_TRACE(problem.filename().string());
        // Each problem takes the place of the one before under the name p.csp; without
        // overwrite_existing the second copy would throw.
        std::filesystem::copy_file(problem, folder.path / "p.csp", std::filesystem::copy_options::overwrite_existing);
        // The default run prints text and the worklist run JSON. Their outputs are therefore not
        // compared, only their statuses, while the statistics go to standard error in both
        // formats.
        const cliRun sweep = runCli(folder, {"--stats", "p.csp"});
        const cliRun worklist = runCli(folder, {"--schedule=worklist", "--stats", "--format", "json", "p.csp"});
        EXPECT_EQ(worklist.status, sweep.status);
        if (sweep.status == 2) continue;   // compile errors: nothing ran, no statistics
        EXPECT_NE(worklist.out.find("\"schedule\": \"worklist\""), std::string::npos) << worklist.out;
        // The match results point into the string that was searched. Both runs are named variables
        // that outlive the checks, and m can be filled again once the groups of the sweep have
        // been read.
        std::smatch m;
        ASSERT_TRUE(std::regex_search(sweep.err, m, statsLine)) << sweep.err;
        EXPECT_EQ(m[2], "sweep");
        EXPECT_EQ(m[3], "sweeps");
        ASSERT_TRUE(std::regex_search(worklist.err, m, statsLine)) << worklist.err;
        EXPECT_EQ(m[2], "worklist");
        EXPECT_EQ(m[3], "revisions");
    }
    struct Case { std::vector<std::string> args; const char* err; };
    const Case cases[] = {
        {{"--schedule", "random", "p.csp"}, "invalid argument 'random' for '--schedule' (sweep or worklist)"},
        {{"--ratio", "0", "p.csp"}, "invalid argument '0' for '--ratio' (a number above 0, at most 1)"},
        {{"--ratio=1.5", "p.csp"}, "invalid argument '1.5' for '--ratio' (a number above 0, at most 1)"},
        {{"--stats=1", "p.csp"}, "option '--stats' doesn't allow an argument"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.err);
        const cliRun run = runCli(folder, c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    }
}

namespace {

// Each search starts one character after the last hit, so overlapping hits count too: "aa" occurs
// twice in "aaa". The parts searched for below cannot overlap themselves, so for them this is the
// plain number of occurrences. The part must not be empty, or each position would count.
std::size_t countOf(const std::string& text, const std::string& part)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// Width and height from a PNG file's header chunk; 0 and 0 when it is no PNG.
[[maybe_unused]] std::pair<int, int> pngSize(const std::string& bytes)
{
    // A PNG starts with 8 signature bytes, then the header chunk's 4 length bytes and 4 type
    // bytes, so the width lies at 16 and the height at 20. Both need 24 bytes in all, which is
    // checked before anything is read.
    if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return {0, 0};
    // The numbers are stored with the highest byte first: 00 00 02 72 in hexadecimal gives 2 * 256
    // + 114 = 626. The cast matters because char may be signed, and a byte from 0x80 up would then
    // be added as a negative number.
    auto word = [&](std::size_t at) {
        int v = 0;
        for (std::size_t i = 0; i < 4; ++i) v = v * 256 + static_cast<unsigned char>(bytes[at + i]);
        return v;
    };
    return {word(16), word(20)};
}

}  // namespace

TEST(CliPictures, SvgAndPngOfTheResultKeepTheLinesAndTheStatus)
{
    TempDir folder;
    writeFile(folder.file("robot_arm.csp"), readFile(std::string(QUARVANE_EXAMPLES) + "/robot_arm.csp"));
    // The run without pictures is the yardstick for the result lines and for standard error, so
    // the test does not depend on the exact numbers of the example.
    const cliRun plain = runCli(folder, {"robot_arm.csp"});
    // The axes are named in the reverse of the order in which the result lists the variables, so
    // the check that b labels the picture shows that the option was followed.
    const cliRun drawn = runCli(folder, {"--svg", "arm.svg", "--axes", "b,a", "robot_arm.csp"});
    EXPECT_EQ(drawn.status, 0) << drawn.err;
    EXPECT_EQ(drawn.err, plain.err);   // nothing from the toolkit
    // The result lines are those of a run without pictures (the time line aside).
    EXPECT_EQ(drawn.out.substr(drawn.out.find('\n')), plain.out.substr(plain.out.find('\n')));
    const std::string svg = readFile(folder.file("arm.svg"));
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
    EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
    EXPECT_NE(svg.find(">b</text>"), std::string::npos);   // the horizontal axis is b
    EXPECT_NE(svg.find(">a</text>"), std::string::npos);
    EXPECT_EQ(countOf(svg, "<ellipse"), 1u);                // the marker of the final box
    EXPECT_EQ(countOf(svg, "fill=\"#ffff00\""), 2u);        // the final box and the marker's inside
    // Both picture formats are asked for in one run, and without --axes. Where the program is
    // built without PNG support the same command must end with status 2 and say so, hence the two
    // branches.
    const cliRun png = runCli(folder, {"--png", "arm.png", "--svg", "again.svg", "robot_arm.csp"});
#ifdef QUARVANE_NO_PNG
    EXPECT_EQ(png.status, 2);
    EXPECT_NE(png.err.find("has no PNG support"), std::string::npos) << png.err;
#else
    EXPECT_EQ(png.status, 0) << png.err;
    EXPECT_EQ(png.err, plain.err);   // nothing from the toolkit
    EXPECT_EQ(pngSize(readFile(folder.file("arm.png"))), std::make_pair(626, 311));
#endif
}

TEST(CliPictures, EmptyBoxDrawsTheFrameOnly)
{
    TempDir folder;
    writeFile(folder.file("g06.csp"), readFile(std::string(QUARVANE_TEST_DATA) + "/golden/g06_infeasible.csp"));
    // There is no final box to draw, so neither the marker nor a yellow rectangle may appear,
    // while the picture is still written and the status remains 1. The single blue area shows that
    // the file is not just blank.
    const cliRun run = runCli(folder, {"--svg", "none.svg", "g06.csp"});
    EXPECT_EQ(run.status, 1) << run.err;
    const std::string svg = readFile(folder.file("none.svg"));
    EXPECT_EQ(countOf(svg, "<ellipse"), 0u);
    EXPECT_EQ(countOf(svg, "fill=\"#ffff00\""), 0u);
    EXPECT_EQ(countOf(svg, "fill=\"#0000ff\""), 1u);
}

TEST(CliPictures, ErrorsAreNamed)
{
    TempDir folder;
    writeFile(folder.file("robot_arm.csp"), readFile(std::string(QUARVANE_EXAMPLES) + "/robot_arm.csp"));
    writeFile(folder.file("one.csp"), "Input variables\nx in [0,1]\nConstraints\nx = 0.5\nEnd\n");
    struct Case { std::vector<std::string> args; int status; const char* message; };
    // Messages that begin with the program's name are compared whole and must leave no trace; the
    // others are compared in part. The axes are tried with the unknown name in either position,
    // with and without --pave, and on the standard input, which the message then names in place of
    // a file.
    const Case cases[] = {
        {{"--axes", "a", "robot_arm.csp"}, 2, "invalid argument 'a' for '--axes' (two variable names, X,Y)"},
        {{"--axes=a,b,c", "robot_arm.csp"}, 2, "invalid argument 'a,b,c' for '--axes'"},
        {{"robot_arm.csp", "--svg"}, 2, "option '--svg' requires an argument"},
        {{"--pave", "--svg", "x.svg", "--axes", "a,elbow", "robot_arm.csp"}, 2,
         "quarvane-cli: invalid argument 'a,elbow' for '--axes' (robot_arm.csp has no input variable elbow)\n"},
        {{"--svg", "x.svg", "--axes", "elbow,b", "robot_arm.csp"}, 2,
         "quarvane-cli: invalid argument 'elbow,b' for '--axes' (robot_arm.csp has no input variable elbow)\n"},
        {{"--svg", "x.svg", "--axes", "a,b", "-"}, 2,
         "quarvane-cli: invalid argument 'a,b' for '--axes' (the standard input has no input variable a)\n"},
        {{"--svg", "no-such-folder/x.svg", "robot_arm.csp"}, 2, "cannot write no-such-folder/x.svg"},
        {{"--png", "no-such-folder/x.png", "robot_arm.csp"}, 2, "cannot write no-such-folder/x.png"},
        {{"--svg", "x.svg", "one.csp"}, 2, "quarvane-cli: the 2-D view needs two input variables; one.csp has 1\n"},
        {{"--pave", "--png", "x.png", "one.csp"}, 2, "quarvane-cli: the 2-D view needs two input variables; one.csp has 1\n"},
    };
    for (const Case& c : cases) {
        // Listed anew for each row, so that a row is held only to its own changes and not to files
        // that earlier runs may have added to the shared folder.
        const std::vector<std::string> before = filesIn(folder);
        // The same input text goes to each row, but it matters only for the one whose problem is
        // "-". It declares x and no a, so asking for the axes a,b must fail on a.
        const cliRun run = runCli(cliLaunch{c.args, folder.path.string(), {}, "Input variables\nx\nConstraints\nx = 1\nEnd\n", {}});
        EXPECT_EQ(run.status, c.status) << c.message;
        if (startsWith(c.message, "quarvane-cli: ")) {
            // Axes the problem does not have are refused once it is compiled, before the
            // contraction or the paving: no result, no solution or paving file.
            EXPECT_EQ(run.err, c.message + TRY);
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(filesIn(folder), before);
        } else {
            EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        }
    }
    // The rows that name x.svg or x.png were all refused, so no picture may have been started, not
    // even an empty file.
    EXPECT_FALSE(std::filesystem::exists(folder.file("x.svg")));
}

TEST(CliPictures, PavingDrawsEveryBoxInItsColour)
{
    TempDir folder;
    writeFile(folder.file("ring.csp"),
              "Input variables\nx in [-2,2]\ny in [-2,2]\nOutput variables\nConstraints\nx^2 + y^2 in [1,2]\nEnd\n");
    const cliRun run = runCli(folder, {"--pave", "--eps=0.1", "--svg=ring.svg", "ring.csp"});
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string svg = readFile(folder.file("ring.svg"));
    const std::string pav = readFile(folder.file("ring.pav"));
    // Green stands for inner boxes and yellow for boundary boxes. Merging can only lower the
    // number of rectangles, so the .pav file gives an upper bound, while the floors of 10 keep an
    // almost empty picture from passing.
    const std::size_t inner = countOf(svg, "fill=\"#00c800\"");
    const std::size_t boundary = countOf(svg, "fill=\"#ffff00\"");
    EXPECT_GT(inner, 10u);
    EXPECT_GT(boundary, 10u);
    // At most one rectangle per box of the paving file, in the colour of its label: boxes of
    // one colour that share a side may be one rectangle.
    EXPECT_LE(inner, countOf(pav, "\ninner ["));
    EXPECT_LE(boundary, countOf(pav, "\nboundary ["));
}

// An output that names the problem file, or a file another output of the run writes (FILE.sol
// and FILE.pav beside the problem included), through whatever spelling or link, is a usage
// error before anything runs; the files are left as they were.
TEST(CliUsage, OutputsThatWouldOverwriteTheProblemOrEachOtherAreRefused)
{
    TempDir folder;
    copyGolden(folder, "g01_two_circles", "p.csp");
    // The folder has to exist for "./sub/../p.csp" to lead back to the problem when the system
    // resolves it.
    std::filesystem::create_directory(folder.path / "sub");
    // A hard link is a second name for the same file, and nothing in the two paths shows it. Only
    // the identity of the file on disk can reveal that writing to hard.csp would change p.csp.
    std::filesystem::create_hard_link(folder.path / "p.csp", folder.path / "hard.csp");
    // The target is relative to the folder of the link, so link.svg leads to p.csp beside it.
    // Writing a picture through the link would replace the problem.
    std::filesystem::create_symlink("p.csp", folder.path / "link.svg");
    writeFile(folder.path / "old.svg", "an old picture");
    const std::string problem = readFile(folder.path / "p.csp");
    struct Case { std::vector<std::string> args; const char* err; };
    // Some rows clash over files that exist, others over names that no file has yet, such as
    // p.pav, p.sol, x and o.sol. Both kinds must be recognised: the second cannot be settled by
    // comparing files on disk and needs the paths themselves compared.
    const Case cases[] = {
        {{"--output", "p.csp", "p.csp"}, "--output p.csp would overwrite the problem file p.csp"},
        {{"--svg", "p.csp", "p.csp"}, "--svg p.csp would overwrite the problem file p.csp"},
        {{"--png=./sub/../p.csp", "p.csp"}, "--png ./sub/../p.csp would overwrite the problem file p.csp"},
        {{"--output", "hard.csp", "p.csp"}, "--output hard.csp would overwrite the problem file p.csp"},
        {{"--svg", "link.svg", "p.csp"}, "--svg link.svg would overwrite the problem file p.csp"},
        {{"--pave", "--svg", "p.pav", "p.csp"}, "--svg p.pav would overwrite the paving file p.pav that --pave writes"},
        {{"--png", "sub/../p.sol", "p.csp"},
         "--png sub/../p.sol would overwrite the solution file p.sol written beside the problem"},
        {{"--svg", "x", "--png", "x", "p.csp"}, "--svg x and --png x name the same file"},
        {{"--svg", "old.svg", "--png", "./old.svg", "p.csp"}, "--svg old.svg and --png ./old.svg name the same file"},
        {{"--output", "o.sol", "--svg", "sub/../o.sol", "-"}, "--output o.sol and --svg sub/../o.sol name the same file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.err);
        const cliRun run = runCli(folder, c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "quarvane-cli: " + std::string(c.err) + "\n" + TRY);
    }
    EXPECT_EQ(readFile(folder.path / "p.csp"), problem);
    EXPECT_EQ(readFile(folder.path / "old.svg"), "an old picture");
    // The listing is the one the test set up, with no p.sol or p.pav: the refusal came before any
    // contraction or paving. The folder sub is listed by name like a file.
    EXPECT_EQ(filesIn(folder), (std::vector<std::string>{"hard.csp", "link.svg", "old.svg", "p.csp", "sub"}));
    // Distinct files are fine, and so is --output with --pave, which writes no solution file.
    EXPECT_EQ(runCli(folder, {"--svg", "p.svg", "--png", "sub/p.svg", "--output", "sub/p.sol", "p.csp"}).status, 0);
    // The same --output p.csp that was refused above is accepted here, since a paving ignores the
    // option. The check after it shows that the problem was indeed not written over.
    EXPECT_EQ(runCli(folder, {"--pave", "--eps", "0.5", "--output", "p.csp", "p.csp"}).status, 0);
    EXPECT_EQ(readFile(folder.path / "p.csp"), problem);
}

// Numbers on the command line are written as the problem language writes them.
TEST(CliUsage, NumbersTakeTheProblemLanguagesForm)
{
    TempDir folder;
    copyGolden(folder, "g01_two_circles", "p.csp");
    struct Case { std::vector<std::string> args; int status; const char* err; };
    // The C library's strtod would read 0x10 as 16, skip a leading blank and accept infinity, so
    // these rows keep such leniency out. A plus sign is refused as well. Accepted are a missing
    // digit before or after the point (.5 and 5.), leading zeros (0007) and a capital exponent
    // sign (1E3).
    const Case cases[] = {
        {{"--pave", "--eps", "0x10", "p.csp"}, 2, "invalid argument '0x10' for '--eps' (a number above 0)"},
        {{"--precision", " 1e-3", "p.csp"}, 2, "invalid argument ' 1e-3' for '--precision' (a number above 0)"},
        {{"--precision", "1e-3 ", "p.csp"}, 2, "invalid argument '1e-3 ' for '--precision' (a number above 0)"},
        {{"--precision=infinity", "p.csp"}, 2, "invalid argument 'infinity' for '--precision' (a number above 0)"},
        {{"--timeout", "0x10", "p.csp"}, 2, "invalid argument '0x10' for '--timeout' (a number of seconds above 0, at most 1e9)"},
        {{"--schedule=worklist", "--ratio", "+0.5", "p.csp"}, 2, "invalid argument '+0.5' for '--ratio' (a number above 0, at most 1)"},
        {{"--max-passes", " 5", "p.csp"}, 2, "invalid argument ' 5' for '--max-passes' (a whole number from 0 up)"},
        {{"--pave", "--threads", " 2", "p.csp"}, 2, "invalid argument ' 2' for '--threads' (a whole number from 1 to 4096)"},
        {{"--pave", "--max-boxes", "+3", "p.csp"}, 2, "invalid argument '+3' for '--max-boxes' (a whole number from 0 up)"},
        {{"--precision", ".5", "--max-passes", "0007", "p.csp"}, 0, ""},
        {{"--pave", "--eps", "5.", "--threads", "02", "--timeout", "1E3", "p.csp"}, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.err);
        const cliRun run = runCli(folder, c.args);
        EXPECT_EQ(run.status, c.status);
        // A refused number gives its message and the Try line and nothing else; an accepted one
        // must leave standard error entirely empty.
        EXPECT_EQ(run.err, c.status == 2 ? "quarvane-cli: " + std::string(c.err) + "\n" + TRY : std::string());
    }
}

// An option the run does not use is named on standard error, one line each in the order given,
// and the run goes on with its usual status.
TEST(CliUsage, OptionsTheRunDoesNotUseAreNamedOnStandardError)
{
    TempDir folder;
    copyGolden(folder, "g01_two_circles", "q.csp");
    writeFile(folder.path / "c.csp", "Input variables\nx in [-2,2]\ny in [-2,2]\nConstraints\nx^2 + y^2 = 1\nx + y = 1\nEnd\n");
    struct Case { std::vector<std::string> args; const char* err; };
    // The notes follow the order of the arguments, and an option given twice, like --eps in the
    // second row, is named once, at its first place. The row with --ratio ahead of --schedule
    // worklist expects no note, so whether an option is used can only be judged after the whole
    // command line has been read.
    const Case cases[] = {
        {{"--eps", "1", "q.csp"}, "--eps applies only to --pave; ignored\n"},
        {{"--threads", "2", "--max-boxes=5", "--eps", "1", "--eps", "2", "q.csp"},
         "--threads applies only to --pave; ignored\n--max-boxes applies only to --pave; ignored\n"
         "--eps applies only to --pave; ignored\n"},
        {{"--ratio", "0.5", "q.csp"}, "--ratio applies only to --schedule worklist; ignored\n"},
        {{"--axes", "x,y", "q.csp"}, "--axes applies only to --svg and --png; ignored\n"},
        {{"--format=json", "--lang", "fr", "q.csp"}, "--lang applies only to the text output; ignored\n"},
        {{"--pave", "--output", "x.sol", "c.csp"}, "--output does not apply to --pave; ignored\n"},
        {{"--pave", "--precision", "1e-6", "--max-passes", "3", "--stats", "--schedule", "worklist", "--ratio", "0.1", "c.csp"},
         "--precision does not apply to --pave; ignored\n--max-passes does not apply to --pave; ignored\n"
         "--stats does not apply to --pave; ignored\n--ratio does not apply to --pave; ignored\n"},
        {{"--ratio", "0.5", "--schedule", "worklist", "--lang", "fr", "q.csp"}, ""},
        {{"--pave", "--eps", "0.5", "--threads", "1", "--max-boxes", "100", "--format", "json", "c.csp"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.err);
        const cliRun run = runCli(folder, c.args);
        EXPECT_EQ(run.status, 0);
        std::string want;
        // Puts the program's name before each line of the expected text: "A\nB\n" gives end = 2,
        // then at = 2 for the second line. Each non-empty text in the table must end with a line
        // break; otherwise find gives npos, end becomes 0 and the loop starts over without end. An
        // empty text skips the loop and expects no output.
        for (std::size_t at = 0; at < std::strlen(c.err);) {
            const std::size_t end = std::string(c.err).find('\n', at) + 1;
            want += "quarvane-cli: " + std::string(c.err).substr(at, end - at);
            at = end;
        }
        EXPECT_EQ(run.err, want);   // and no echo of the CR LF problem's carriage returns
        EXPECT_NE(run.out, "");
    }
    // The --pave row named x.sol with --output; being told that the option is ignored must also
    // mean that the file was not made.
    EXPECT_FALSE(std::filesystem::exists(folder.path / "x.sol"));
}

// A problem that does not compile is named before the compile message, the standard input
// included; a CR LF problem has none of its carriage returns echoed.
TEST(CliMessages, CompileErrorsNameTheProblem)
{
    TempDir folder;
    copyGolden(folder, "g07_syntax_error", "bad.csp");
    copyGolden(folder, "g01_two_circles", "good.csp");
    const std::string message = readFile(std::filesystem::path(QUARVANE_TEST_DATA) / "golden" / "g07_syntax_error.message");
    struct Case { std::vector<std::string> args; std::string input; std::string err; };
    // The front end's own line comes first, then the line naming the problem, then the golden
    // message. The format and --pave make no difference to this, and for the standard input only
    // the naming line changes. An unreadable file gets a single line, as there is nothing to
    // compile.
    const Case cases[] = {
        {{"bad.csp"}, "", "ERREUR: parse error\ncannot compile the problem file bad.csp:\n" + message},
        {{"--format", "json", "bad.csp"}, "", "ERREUR: parse error\ncannot compile the problem file bad.csp:\n" + message},
        {{"--pave", "bad.csp"}, "", "ERREUR: parse error\ncannot compile the problem file bad.csp:\n" + message},
        {{"-"}, readFile(folder.path / "bad.csp"),
         "ERREUR: parse error\ncannot compile the problem from the standard input:\n" + message},
        {{"--pave", "missing.csp"}, "", "cannot read the problem file missing.csp: No such file or directory\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.err);
        const cliRun run = runCli(cliLaunch{c.args, folder.path.string(), {}, c.input, {}});
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, c.err);
    }
    // The counterpart to the errors: a problem with CR LF line ends that compiles must leave
    // standard error empty. The last check makes sure the copy really has such line ends, since
    // otherwise the empty output would show nothing about them.
    const cliRun good = runCli(folder, {"good.csp"});
    EXPECT_EQ(good.status, 0);
    EXPECT_EQ(good.err, "");
    EXPECT_NE(readFile(folder.path / "good.csp").find("\r\n"), std::string::npos);
}

namespace {

// A paving that decides some ten thousand boxes a second on one thread: three hundred slightly
// different rings to contract for every box.
std::string heavyRingProblem()
{
    // The extra term is tiny: for k = 300 and |x*y| at most 4 it adds no more than 300 * 1e-9 * 4
    // = 1.2e-6. The rings practically coincide, so the constraints multiply the work for each box
    // without changing the picture, and the small Epsilon keeps the paving going until a time
    // limit ends it.
    std::string text = "Input variables\r\nx in [-2,2]\r\ny in [-2,2]\r\nOutput variables\r\nConstraints\r\n";
    for (int k = 1; k <= 300; ++k) text += "x^2 + y^2 + " + std::to_string(k) + "*1e-9*x*y in [1,2]\r\n";
    return text + "Epsilon\r\n1e-4\r\nEnd\r\n";
}

// The limit of 1.8 s has to lie above the one second before which no progress is shown, or the
// terminal test would see no update at all. It is also short enough to keep the tests quick.
const std::vector<std::string> LONG_PAVING{"--pave", "--threads", "1", "--timeout", "1.8", "p.csp"};

}  // namespace

TEST(CliPaveProgress, ATerminalSeesTheBoxesTheRateTheTimeAndTheSizeThenACleanLine)
{
    // Standard error must be a real terminal for the progress line to appear, so the test makes a
    // pseudo-terminal: the program writes to the slave side and the test reads the master. Where
    // none can be had the test is skipped and does not fail.
    int master = -1, slave = -1;
    if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) GTEST_SKIP() << "no pseudo-terminal";
    // ttyname returns a buffer that a later call may overwrite, so the name is copied. The child
    // opens the terminal by this name itself, as its error device.
    const std::string terminal = ::ttyname(slave);
    TempDir folder;
    writeFile(folder.path / "p.csp", heavyRingProblem());
    cliLaunch launch{LONG_PAVING, folder.path.string(), {}, {}, terminal};
    cliProcess process(launch);
    ::close(slave);
    int wstatus = 0;
    // Reading goes on while the program runs, as a terminal holds only a limited amount of unread
    // output. The call also collects the exit status, closes the master and sets the pid to -1, so
    // process.wait() is not used here and the destructor has nothing left to kill.
    const std::string shown = readTerminalUntilExit(master, process, 30, wstatus);
    EXPECT_TRUE(WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 3);
    // Each update starts with a carriage return and so redraws the same line; the blanks allowed
    // at the end can cover what a longer line left behind. Group 1 is the number of boxes and
    // group 3 the seconds, as group 2 is the plural ending.
    const std::regex update("\rquarvane-cli: ([0-9]+) box(es)? decided, [0-9]+/s, ([0-9]+\\.[0-9]) s, "
                            "[0-9.]+ (bytes|kB|MB) written *");
    std::vector<long long> decided;
    std::vector<double> seconds;
    for (std::sregex_iterator it(shown.begin(), shown.end(), update), end; it != end; ++it) {
        decided.push_back(std::stoll((*it)[1].str()));
        seconds.push_back(std::stod((*it)[3].str()));
    }
    // Must come before the checks below: front() on an empty list is undefined.
    ASSERT_FALSE(decided.empty()) << shown;
    // Not before a second, at most four times a second, and the counts only grow.
    EXPECT_GE(seconds.front(), 1.0);
    // Between the first second and the limit of 1.8 s, four updates a second make about four in
    // all. The bound of 8 leaves room for a run that stops a little late on a busy machine.
    EXPECT_LE(decided.size(), 8u) << shown;
    // (How many boxes a second depends on the build: under the sanitizers none may be decided
    // before the time limit.)
    EXPECT_TRUE(std::is_sorted(decided.begin(), decided.end())) << shown;
    // The line is blanked and the cursor back at its start before the program ends.
    EXPECT_TRUE(std::regex_search(shown, std::regex("written *\r +\r$"))) << shown;
}

TEST(CliPaveProgress, StandardErrorThatIsAFileGetsNoProgress)
{
    TempDir folder;
    writeFile(folder.path / "p.csp", heavyRingProblem());
    // The same command as in the terminal test, but here the runner sends standard error to a
    // file. The run lasts long enough for progress to be due, so an empty file shows that it was
    // held back and not merely too early.
    const cliRun run = runCli(folder, LONG_PAVING);
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out.rfind("paving incomplete (stopped by the time limit): ", 0), 0u) << run.out;
}

// A cluster of one box is "1 box", of more "N boxes".
TEST(CliPaveProgress, ClusterSizesTakeTheRightNumber)
{
    TempDir folder;
    writeFile(folder.path / "one.csp", "Input variables\r\nx in [0,1]\r\nOutput variables\r\nConstraints\r\n"
                                       "x = 0.5\r\nEnd\r\n");
    writeFile(folder.path / "two.csp", "Input variables\r\nx in [-2,2]\r\nOutput variables\r\nConstraints\r\n"
                                       "x^2 = 1\r\nEpsilon\r\n0.5\r\nEnd\r\n");
    // x = 0.5 leaves a single box, so its cluster must read "1 box". The second problem, x^2 = 1,
    // is paved to a precision that gives clusters of several boxes around its solutions.
    const cliRun one = runCli(folder, {"--pave", "--schedule", "sweep", "one.csp"});
    EXPECT_NE(one.out.find("\n  cluster 1 (1 box): x in "), std::string::npos) << one.out;
    const cliRun two = runCli(folder, {"--pave", "--schedule", "sweep", "--eps", "1e-9", "two.csp"});
    // The digit before "boxes" may be anything but 1, so "12 boxes" matches and "1 boxes" does
    // not. A count that ends in 1, such as 21, would not match either, so a change that alters the
    // number of boxes can fail here for that reason.
    EXPECT_TRUE(std::regex_search(two.out, std::regex("\n  cluster 1 \\([0-9]*[02-9] boxes\\): x in "))) << two.out;
    EXPECT_EQ(two.out.find(" box): "), std::string::npos) << two.out;
}

// Small problems of the language's relations, exponents and functions with solutions known in
// closed form, contracted by the sweep and by the outward-rounded worklist: the result holds the
// solution (within the printed digits) and is narrow.
TEST(Cli, RelationsExponentsAndFunctionsGiveTheirClosedFormSolutions)
{
    // Only the first variable listed is checked. The problem x^y = 8 with x = 2 therefore appears
    // twice with its declarations swapped, once expecting x = 2 and once y = 3.
    struct Case {
        const char* variables;
        const char* constraints;
        double lo, hi;           // the solution set of the first variable
    };
    const double pi = std::acos(-1.0);
    // A single solution has lo equal to hi, a range has both ends: x^1.5 in [1, 8] gives 1 to
    // 8^(2/3) = 4. Strict relations expect the same closed interval as the others, so 1 > x gives
    // [0, 1]. The exponents 1/3 and 1/5 are taken as odd roots, which exist for negative numbers:
    // -8 and -32.
    const Case cases[] = {
        {"x in [0, 3]", "x <= 1", 0, 1},
        {"x in [0, 3]", "1 > x", 0, 1},
        {"x in [-3, 3]", "-1 < x <= 2", -1, 2},
        {"x in [-3, 3]\ny in [-3, 3]", "x <= y\ny <= -1", -3, -1},
        {"x in [0, 7]", "x <= pi", 0, pi},
        {"x in [-1, 1]", "asin(x) = pi/6", 0.5, 0.5},
        {"x in [-1, 1]", "asin(x) = 0.5", std::sin(0.5), std::sin(0.5)},
        {"x in [-1, 1]", "acos(x) = 1", std::cos(1.0), std::cos(1.0)},
        {"x in [0, 10]", "x^1.5 = 8", 4, 4},
        {"x in [0, 10]", "x^1.5 in [1, 8]", 1, 4},
        {"x in [0.1, 10]", "x^-1 = 4", 0.25, 0.25},
        {"x in [0.1, 10]", "x^(-2) = 4", 0.5, 0.5},
        {"x in [-10, 10]", "x^(1/3) = -2", -8, -8},
        {"x in [-40, 40]", "x^(1/5) = -2", -32, -32},
        {"x in [1, 5]\ny in [0.1, 3]", "x^y = 8\nx = 2", 2, 2},
        {"y in [0.1, 3]\nx in [1, 5]", "x^y = 8\nx = 2", 3, 3},
        {"x in [0, 10]", "sinh(x) = 1", std::asinh(1.0), std::asinh(1.0)},
        {"x in [0, 5]", "cosh(x) = 2", std::acosh(2.0), std::acosh(2.0)},
        {"x in [-5, 5]", "tanh(x) = 0.5", std::atanh(0.5), std::atanh(0.5)},
        {"x in [-5, 5]", "asinh(x) = 1", std::sinh(1.0), std::sinh(1.0)},
        {"x in [1, 5]", "acosh(x) = 1", std::cosh(1.0), std::cosh(1.0)},
        {"x in [-0.9, 0.9]", "atanh(x) = 0.5", std::tanh(0.5), std::tanh(0.5)},
        {"x in [0.5, 100]", "log10(x) = 1", 10, 10},
        {"x in [-5, 5]", "cbrt(x) = -1.5", -3.375, -3.375},
        {"t in [-4, 4]", "atan2(1, -1) = t", 3 * pi / 4, 3 * pi / 4},
        {"t in [-4, 4]", "atan2(-1, -1) = t", -3 * pi / 4, -3 * pi / 4},
    };
    // atan2 of the origin alone is no angle: the empty box.
    {
        TempDir folder;
        writeFile((folder.path / "p.csp").string(), "Input variables\nt in [-4, 4]\nConstraints\natan2(0, 0) = t\nEnd\n");
        EXPECT_EQ(runCli(folder, {"p.csp"}).status, 1);
    }
    // Accepts both printed forms, an interval such as "x in [1;4]" and a single number such as "x
    // in 4". In the second form group 2 is empty. Infinite bounds do not match, as the groups
    // allow digits, signs, points and exponents only.
    const std::regex line(R"(^\S+ in \[?([-+0-9.eE]+);?([-+0-9.eE]*)\]?$)");
    for (const Case& c : cases) {
        for (const char* schedule : {"sweep", "worklist"}) {
            SCOPED_TRACE(std::string(c.constraints) + " / " + schedule);
            TempDir folder;
            writeFile((folder.path / "p.csp").string(), std::string("Input variables\n") + c.variables +
                                                             "\nConstraints\n" + c.constraints + "\nEnd\n");
            const cliRun run = runCli(folder, {"--schedule", schedule, "p.csp"});
            // The status is asserted, since without a result there would be no variable line to
            // parse and the checks below would only add noise.
            ASSERT_EQ(run.status, 0) << run.out << run.err;
            std::istringstream out(run.out);
            std::string first;
            // The first read takes the time line and the second replaces it with the line of the
            // first variable, the only one compared.
            std::getline(out, first);
            std::getline(out, first);
            std::smatch m;
            ASSERT_TRUE(std::regex_match(first, m, line)) << first;
            // A result printed as one number counts as an interval of no width, with both bounds
            // equal to it.
            const double lo = std::stod(m[1]), hi = m[2].length() > 0 ? std::stod(m[2]) : lo;
            // The sweep's point tolerance may cut a bound by 1e-6; the worklist keeps it.
            const double slack = std::strcmp(schedule, "sweep") == 0 ? 1e-6 : 1e-12 * std::max(1.0, std::fabs(c.hi));
            // The bounds must enclose the known set, less the slack: for a solution of 4 the sweep
            // may give a lower bound up to 4.000001 and an upper bound down to 3.999999, the
            // worklist only 4e-12 to either side.
            EXPECT_LE(lo, c.lo + slack) << first;
            EXPECT_GE(hi, c.hi - slack) << first;
            // Enclosing alone would be met by the starting interval, so the width is limited too.
            // For the single solution 4 it must stay below 4e-5, and for the range 1 to 4 below
            // 3.00004; the scale does not drop below 1 for solutions near zero.
            EXPECT_LT(hi - lo, (c.hi - c.lo) + 1e-5 * std::max(1.0, std::fabs(c.hi))) << first;
        }
    }
}
