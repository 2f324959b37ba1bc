// The option table of quarvane-cli, its parser and its help text.
#include "cli/cliargs.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "compile/contractor.h"
#include "engine/strategies.h"
#include "frontend/numbertext.h"
#include "runs/headlessrun.h"

using namespace quarvane;

namespace {

// Reads the command line of quarvane-cli into one options record and checks what the options mean
// together. A single table holds each option's name, help, expected value and setter; the parser,
// the help text and the list of ignored options all work from it, so a new option needs only a row
// there. Parsing stops at the first error and returns its message. The later checks take the
// parsed options: which files would collide, which options the run ignores and whether the
// picture's axes exist. They report by returning text, with an empty string for no objection.
constexpr double MAX_TIMEOUT_SECONDS = 1e9;
// This limit is repeated in words in the row of --threads, and it keeps the cast to int there free
// of loss.
constexpr std::int64_t MAX_PAVING_THREADS = 4096;

// More than four characters are required, so a bare ".csp" is refused and the subtraction can't
// wrap. The comparison is case-sensitive: "a.csp" passes, "a.CSP" doesn't.
bool endsWithCsp(const std::string& path)
{
    return path.size() > 4 && path.compare(path.size() - 4, 4, ".csp") == 0;
}

// A count within [low, high], read as parseCount reads it.
bool parseCountWithin(const std::string& text, std::int64_t low, std::int64_t high, std::int64_t& value)
{
    // The result goes through a local, so a refused text leaves the caller's value as it was.
    std::int64_t v = 0;
    if (!parseCount(text, v) || v < low || v > high) return false;
    value = v;
    return true;
}

// A number above 0 and at most `high`, read as parsePositiveNumber reads it.
bool parsePositiveNumberUpTo(const std::string& text, double high, double& value)
{
    // The upper limit is inclusive: --ratio 1 is accepted. As with counts, a refusal leaves the
    // caller's value alone.
    double v = 0;
    if (!parsePositiveNumber(text, v) || v > high) return false;
    value = v;
    return true;
}

// Refusing an empty text turns "--output=" into an error and lets an empty field keep meaning that
// the option was not given, as outputConflict reads it.
bool setText(std::string& field, const std::string& value)
{
    if (value.empty()) return false;
    field = value;
    return true;
}

// Always true, so that a switch can return it as its setter's result and --eps can chain it after
// a parse.
bool setSwitch(bool& flag)
{
    flag = true;
    return true;
}

// In each row come the name, the name of its value (null for a switch), the help, the words for a
// refused value, the setter and, where it matters, the kind of run that uses the option. Line
// breaks in the help have no effect, since helpText wraps it anew.
std::vector<cliOption> makeTable()
{
    return {
        {"--precision", "EPS", "stop when a pass moves no bound by more than EPS > 0 (default 1e-4)",
         "a number above 0",
         [](cliOptions& o, const std::string& v) { return parsePositiveNumber(v, o.contraction.tolerance); },
         optionRuns::contraction},
        {"--lang", "en|fr", "language of the empty box line (default en)", "en or fr",
         [](cliOptions& o, const std::string& v) {
             if (v != "en" && v != "fr") return false;
             o.english = v == "en";
             return true;
         }, optionRuns::contraction},
        {"--max-passes", "N", "stop after N >= 0 passes, even short of the fixed point (default: none)",
         "a whole number from 0 up",
         [](cliOptions& o, const std::string& v) { return parseCount(v, o.contraction.maxPasses); },
         optionRuns::contraction},
        // Capped so that the deadline stays within the clock's range.
        {"--timeout", "S", "stop after the first pass that ends S > 0 seconds after the start\n"
                           "(default: none)",
         "a number of seconds above 0, at most 1e9",
         [](cliOptions& o, const std::string& v) {
             return parsePositiveNumberUpTo(v, MAX_TIMEOUT_SECONDS, o.timeoutSeconds);
         }},
        {"--format", "text|json", "print the memo's lines (text, the default) or one JSON object", "text or json",
         [](cliOptions& o, const std::string& v) {
             if (v != "text" && v != "json") return false;
             o.format = v == "json" ? outputFormat::json : outputFormat::text;
             return true;
         }},
        {"--output", "FILE", "write the solution file to FILE instead of beside the problem", "a file name",
         [](cliOptions& o, const std::string& v) { return setText(o.output, v); }, optionRuns::contraction},
        {"--explain", nullptr, "after each result line, the constraint that last moved each bound\n"
                               "and the pass in which it did; after the empty box line, a few\n"
                               "constraints that have no common solution, with their lines",
         "", [](cliOptions& o, const std::string&) { return setSwitch(o.explain); }},
        {"--svg", "FILE", "also draw the result in the 2-D view as an SVG picture: the initial\n"
                          "box in blue, the final box in yellow with a red mark at its centre;\n"
                          "with --pave, every box of the paving in its colour",
         "a file name",
         [](cliOptions& o, const std::string& v) { return setText(o.pictures.svgPath, v); }},
        {"--png", "FILE", "the same picture as PNG", "a file name",
         [](cliOptions& o, const std::string& v) { return setText(o.pictures.pngPath, v); }},
        {"--axes", "X,Y", "the input variables of the picture's horizontal and vertical axes\n"
                          "(default the first two)",
         "two variable names, X,Y", [](cliOptions& o, const std::string& v) { return parseAxes(v, o.pictures); }},
        {"--pave", nullptr, "pave the problem instead: split the boxes of the bisected variables\n"
                            "(\"Bisected variables\", default every input) and contract each part;\n"
                            "writes FILE.pav and prints the counts, clusters and projections.\n"
                            "\"inner\" boxes satisfy every constraint, proven with outward\n"
                            "rounding; the problem's \"Epsilon C\" is read but unused",
         "", [](cliOptions& o, const std::string&) { return setSwitch(o.pave.pave); }},
        {"--eps", "A", "precision of the paving (default the problem's Epsilon, else 1e-3)", "a number above 0",
         [](cliOptions& o, const std::string& v) {
             // The flag is set only after the number has parsed, so it never marks an epsilon that
             // was refused.
             return parsePositiveNumber(v, o.pave.epsilon) && setSwitch(o.pave.hasEpsilon);
         }, optionRuns::paving},
        {"--threads", "K", "worker threads of the paving (default one per core)", "a whole number from 1 to 4096",
         [](cliOptions& o, const std::string& v) {
             // Parsed as 64 bits and narrowed only once the range is known to hold.
             std::int64_t threads = 0;
             if (!parseCountWithin(v, 1, MAX_PAVING_THREADS, threads)) return false;
             o.pave.threads = static_cast<int>(threads);
             return true;
         }, optionRuns::paving},
        {"--max-boxes", "N", "stop the paving after N inner and boundary boxes", "a whole number from 0 up",
         [](cliOptions& o, const std::string& v) { return parseCount(v, o.pave.maxBoxes); },
         optionRuns::paving},
        {"--schedule", "sweep|worklist", "how the domains (or each box of the paving) are contracted:\n"
                                         "sweep, the whole DAG forward and backward until a pass\n"
                                         "moves no bound by more than EPS (the default), or worklist,\n"
                                         "only the constraints whose variables narrowed",
         scheduleNames(" or "),
         [](cliOptions& o, const std::string& v) {
             // The names in the refusal come from scheduleNames, not from a list written out here.
             // scheduleGiven tells a schedule that was asked for from the default, even if both
             // are the same.
             const scheduleRow* row = findSchedule(v);
             if (row == nullptr) return false;
             o.contraction.schedule = row->kind;
             o.scheduleGiven = true;
             return true;
         }},
        {"--bisect", "absolute|largest|roundrobin|smear",
         "which component of a box the paving splits: the widest by\n"
         "absolute width (relative beyond 1e6, unbounded first; the\n"
         "worklist's default), the widest relative to its domain (the\n"
         "sweep's default), each in turn, or the one the equations feel\n"
         "most (Newton's Jacobian times the widths, shared per equation)",
         quarvane::bisectorNames(", ", " or "),
         [](cliOptions& o, const std::string& v) {
             // The flag is set before the name is looked up; an unknown name makes the setter fail
             // and parseCommandLine return an error.
             o.pave.bisectorGiven = true;
             return quarvane::bisectorOfName(v, o.pave.bisector);
         },
         optionRuns::paving},
        {"--ratio", "R", "worklist: a variable that narrows by more than R of its width\n"
                         "schedules its constraints again (0 < R <= 1, default 1e-3)",
         "a number above 0, at most 1",
         [](cliOptions& o, const std::string& v) { return parsePositiveNumberUpTo(v, 1, o.contraction.ratio); },
         optionRuns::contraction},
        {"--stats", nullptr, "print one line of statistics to standard error: the schedule, the\n"
                             "DAG's nodes, the sweeps or node revisions, the contraction's time",
         "", [](cliOptions& o, const std::string&) { return setSwitch(o.stats); }, optionRuns::contraction},
        {"--help", nullptr, "show this text", "", [](cliOptions& o, const std::string&) { return setSwitch(o.help); }},
        {"--version", nullptr, "show the version", "",
         [](cliOptions& o, const std::string&) { return setSwitch(o.version); }},
    };
}

// Names must match in full, dashes included: "--prec" doesn't find "--precision". The pointer
// leads into the static table and stays valid while the program runs; null means there is no such
// option.
const cliOption* findOption(const std::string& name)
{
    for (const cliOption& option : cliOptionTable())
        if (name == option.name) return &option;
    return nullptr;
}

}  // namespace

// The contraction settings start from the headless run's own defaults, so options that are not
// given keep those values.
cliOptions::cliOptions() : contraction(headlessOptions::defaultContraction()) {}

const std::vector<cliOption>& cliOptionTable()
{
    // Built once, at the first call, and never changed afterwards; findOption hands out pointers
    // into it.
    static const std::vector<cliOption> table = makeTable();
    return table;
}

// For example: invalid argument 'x' for '--max-passes' (a whole number from 0 up). axesRefusal
// uses it too, so a bad axis reads like any other bad value.
std::string invalidArgumentText(const std::string& name, const std::string& value, const std::string& expects)
{
    return "invalid argument '" + value + "' for '" + name + "' (" + expects + ")";
}

// Options are applied as they are met and operands are collected, to be judged at the end. For
// "--max-passes=5 p.csp" the setter stores 5, "--max-passes" is recorded as given and "p.csp"
// becomes the problem. On an error the options hold whatever was set up to that point, so the
// caller must look at the error first.
cliParse parseCommandLine(const std::vector<std::string>& arguments)
{
    cliParse parse;
    std::vector<std::string> operands;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // A lone "-" is an operand because it stands for the standard input. An empty argument is
        // one as well and is refused below for lacking .csp. After "--" even a name that begins
        // with a dash gets here.
        if (optionsEnded || argument == "-" || argument.empty() || argument[0] != '-') {
            operands.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        // Returns at once, like --help, but leaves no entry in the given options.
        if (argument == "-h") {
            parse.options.help = true;
            return parse;
        }
        // Only -h exists in the short form; "-x" is reported as 'x' without its dash.
        if (argument.rfind("--", 0) != 0) {
            parse.error = "invalid option -- '" + argument.substr(1) + "'";
            return parse;
        }
        // The first "=" ends the name, so "--output=a=b.sol" has the value "a=b.sol". Without one,
        // substr takes the whole argument as the name.
        const std::size_t equals = argument.find('=');
        const std::string name = argument.substr(0, equals);
        const cliOption* option = findOption(name);
        if (option == nullptr) {
            parse.error = "unrecognized option '" + name + "'";
            return parse;
        }
        std::string value;
        if (option->valueName == nullptr) {
            // Even an empty value, as in "--stats=", is refused for a switch.
            if (equals != std::string::npos) {
                parse.error = "option '" + name + "' doesn't allow an argument";
                return parse;
            }
        } else if (equals != std::string::npos) {
            value = argument.substr(equals + 1);
        } else if (i + 1 < arguments.size()) {
            // The next argument is taken whatever it looks like, and the index moves past it so
            // that it isn't read again. In "--max-passes --stats" the value is "--stats", which
            // parseCount then refuses.
            value = arguments[++i];
        } else {
            parse.error = "option '" + name + "' requires an argument";
            return parse;
        }
        // A switch gets an empty value, which its setter doesn't look at.
        if (!option->apply(parse.options, value)) {
            parse.error = invalidArgumentText(name, value, option->expects);
            return parse;
        }
        std::vector<std::string>& given = parse.options.given;
        // A repeated option is applied again but listed once, at its first place, so
        // ignoredOptions doesn't name it twice.
        if (std::find(given.begin(), given.end(), name) == given.end()) given.push_back(name);
        // Help and version need no problem file, so they leave before the operands are judged;
        // what follows them isn't read, but an error before them has already been returned.
        if (parse.options.help || parse.options.version) return parse;
    }
    if (operands.empty()) {
        parse.error = "missing problem file";
    } else if (operands.size() > 1) {
        // Names the second operand, the first one too many.
        parse.error = "extra operand '" + operands[1] + "' (one problem file only)";
    } else if (operands[0] != "-" && !endsWithCsp(operands[0])) {
        parse.error = "the problem file must end in .csp: '" + operands[0] + "'";
    } else {
        parse.options.problem = operands[0];
    }
    return parse;
}

// Two passes of layout per option: its name and value first, then the help broken into lines that
// begin at the fixed column and stay within 79 characters where the words allow it.
std::string helpText()
{
    std::string text =
        "Usage: quarvane-cli [OPTION]... FILE.csp\n"
        "Compiles FILE.csp, contracts its domains to a fixed point and writes FILE.sol\n"
        "beside it. Prints the time line, then one line per input variable, or the empty\n"
        "box line. With FILE '-' the problem is read from standard input; no solution\n"
        "file is then written unless --output names one.\n"
        "\n";
    // Each help text starts in one column and is wrapped to the line width; an option too wide
    // for that column has its help on the lines below it.
    constexpr std::size_t column = 24;
    // 79 - 24 leaves 55 characters for the help on each line.
    constexpr std::size_t room = 79 - column;
    for (const cliOption& option : cliOptionTable()) {
        std::string line = std::string("  ") + option.name;
        if (option.valueName != nullptr) line += std::string(" ") + option.valueName;
        // At least two blanks must separate the option from its help. "  --format text|json" has
        // 20 characters and fits; "  --schedule sweep|worklist" has 27 and gets a line to itself.
        if (line.size() + 2 > column) {
            text += line + "\n";
            line.clear();
        }
        std::string words = option.help;
        // The breaks in the table suit its source layout; as blanks they can be broken again at
        // the width used here.
        for (char& ch : words)
            if (ch == '\n') ch = ' ';
        while (!words.empty()) {
            std::size_t take = words.size();
            if (take > room) {
                // Finds the last blank at or before index 55, so the piece before it has at most
                // 55 characters. A longer first word is not cut: the line then runs on to the next
                // blank, or to the end of the text.
                take = words.rfind(' ', room);
                if (take == std::string::npos || take == 0) take = words.find(' ');
                if (take == std::string::npos) take = words.size();
            }
            // Pads the option's name to the column on its first line and makes pure indentation on
            // the others. The line is at most 22 characters long here, so resize never shortens
            // it.
            line.resize(column, ' ');
            text += line + words.substr(0, take) + "\n";
            line.clear();
            // The blank at the break is removed as well, or the next line would start one column
            // too far right.
            words.erase(0, take);
            while (!words.empty() && words[0] == ' ') words.erase(0, 1);
        }
    }
    text +=
        "\n"
        "Options take their value as --option=value or as --option value. Numbers are\n"
        "written as in a problem file (1e-4, 0.5, .5), without blanks or signs. An\n"
        "option the run does not use is named on standard error and ignored. No output\n"
        "may name the problem file or another output of the run (FILE.sol, FILE.pav).\n"
        "\n"
        "Exit status: 0 contracted box (paving: complete, with a box), 1 empty box, no\n"
        "solution (paving: no box), 2 compile error, unreadable problem, a file that\n"
        "cannot be written, or bad usage, 3 stopped by --max-passes, --timeout or\n"
        "--max-boxes before the end (the box reached still holds every solution; the\n"
        "paving's undecided boxes are unexplored).\n";
    return text;
}

// The spelling is checked before the conversion, by the same functions the front end offers for
// numbers. The value is written only on success.
bool parsePositiveNumber(const std::string& text, double& value)
{
    double v = 0;
    // Written as !(v > 0) rather than v <= 0 so that a NaN would be refused too.
    if (!isNumberSpelling(text) || !numberSpellingValue(text, v) || !(v > 0)) return false;
    value = v;
    return true;
}

// Takes digits only: signs, blanks and decimal points fail, and so does an empty text. The value
// is written only after the last character has passed.
bool parseCount(const std::string& text, std::int64_t& value)
{
    if (text.empty()) return false;
    // Leading zeros don't count towards the length limit. One digit is kept: "007" is read from
    // its 7, and "000" from its last 0.
    std::size_t first = 0;
    while (first + 1 < text.size() && text[first] == '0') ++first;
    // Eighteen digits stay below 10^18, while a 64-bit signed integer reaches about 9.2 * 10^18,
    // so the sum below can't overflow.
    if (text.size() - first > 18) return false;
    std::int64_t v = 0;
    for (std::size_t i = first; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    value = v;
    return true;
}

// Keeps a bare "-" out of messages, where it would not read as the name of a problem.
std::string problemName(const std::string& problem)
{
    return problem == STDIN_PROBLEM ? std::string("the standard input") : problem;
}

namespace {

namespace fs = std::filesystem;

// Whether two paths name one file as far as writing goes: the same file where both exist
// (links and hard links included), else the same path once links, "." and ".." are resolved.
// A device, a FIFO or a socket is never "the same file": writing into it replaces nothing.
bool sameFile(const std::string& a, const std::string& b)
{
    // The error code overloads don't throw for a missing file; it just comes back as not existing,
    // which is the usual case for an output.
    std::error_code error;
    const fs::file_status sa = fs::status(a, error);
    const fs::file_status sb = fs::status(b, error);
    const bool aExists = fs::exists(sa);
    const bool bExists = fs::exists(sb);
    // With /dev/null given to both --svg and --png this returns false, so the pair is allowed.
    if ((aExists && !fs::is_regular_file(sa)) || (bExists && !fs::is_regular_file(sb))) return false;
    // A comparison that fails counts as two different files.
    if (aExists && bExists) return fs::equivalent(a, b, error) && !error;
    // If just one of them exists, they can't be the same file.
    if (aExists != bExists) return false;
    std::error_code errorA;
    std::error_code errorB;
    // Neither file exists yet, so only the paths can be compared. They are made absolute first
    // because weakly_canonical resolves just the part that exists; "x.svg" and "./x.svg" then come
    // out equal.
    const fs::path pa = fs::weakly_canonical(fs::absolute(a, errorA), errorA);
    const fs::path pb = fs::weakly_canonical(fs::absolute(b, errorB), errorB);
    // The fallback compares the text only: "./x.svg" and "x.svg" still match, but links are not
    // followed.
    if (errorA || errorB) return fs::path(a).lexically_normal() == fs::path(b).lexically_normal();
    return pa == pb;
}

// One file the run reads or writes, and how a message names it.
struct runFile {
    std::string path;
    std::string named;       // "--svg x.svg", "the solution file p.sol written beside the problem"
    bool option;             // named by an option of the command line
};

// Why an option the run does not use is ignored; "" when the run uses it.
std::string ignoredBecause(const std::string& name, const cliOptions& o)
{
    // Recorded names come from the table and are found there; a name that isn't found counts as
    // used by both kinds of run.
    const cliOption* option = findOption(name);
    const optionRuns runs = option != nullptr ? option->runs : optionRuns::all;
    // The kind of run is tested first, so --ratio with --pave is reported as not applying to
    // --pave, whatever the schedule. Only one reason is given for each option.
    if (!o.pave.pave && runs == optionRuns::paving) return name + " applies only to --pave";
    if (o.pave.pave && runs == optionRuns::contraction) return name + " does not apply to --pave";
    if (name == "--ratio" && o.contraction.schedule != scheduleKind::worklist)
        return std::string("--ratio applies only to --schedule ") + scheduleName(scheduleKind::worklist);
    // The axes matter only when a picture is drawn, in either kind of run.
    if (name == "--axes" && !o.pictures.wanted()) return "--axes applies only to --svg and --png";
    // The JSON object has no empty box line, the one line the language changes.
    if (name == "--lang" && o.format == outputFormat::json) return "--lang applies only to the text output";
    return "";
}

}  // namespace

// Lists the files this run would write, compares each with the problem file and then each pair
// among themselves. It returns the first conflict found, or an empty text. It relies on the same
// choice of files as the run: a change in what is written has to be made here too.
std::string outputConflict(const cliOptions& o)
{
    const bool fromStdin = o.problem == STDIN_PROBLEM;
    std::vector<runFile> outputs;
    // The extensions are added without a dot, so the base has to end in one: "p." gives "p.sol".
    const std::string base = problemBaseName(o.problem);
    // A paving writes its .pav file and ignores --output, so a file named by --output is left out
    // of the comparison here.
    if (o.pave.pave) {
        if (!fromStdin) outputs.push_back({base + "pav", "the paving file " + base + "pav that --pave writes", false});
    } else if (!o.output.empty()) {
        // Replaces the default solution file, so that one is no longer at risk; with the standard
        // input this is the only way to get a solution file.
        outputs.push_back({o.output, "--output " + o.output, true});
    } else if (!fromStdin) {
        outputs.push_back({base + "sol", "the solution file " + base + "sol written beside the problem", false});
    }
    if (!o.pictures.svgPath.empty()) outputs.push_back({o.pictures.svgPath, "--svg " + o.pictures.svgPath, true});
    if (!o.pictures.pngPath.empty()) outputs.push_back({o.pictures.pngPath, "--png " + o.pictures.pngPath, true});
    // A problem from the standard input has no file that could be overwritten, but its outputs can
    // still collide with each other below.
    for (const runFile& output : outputs)
        if (!fromStdin && sameFile(output.path, o.problem))
            return output.named + " would overwrite the problem file " + o.problem;
    // Each pair is compared once. The file written without being asked for is always first in the
    // list, so the later one of a pair was named by an option and can be blamed for the conflict.
    for (std::size_t j = 0; j < outputs.size(); ++j) {
        for (std::size_t i = 0; i < j; ++i) {
            if (!sameFile(outputs[i].path, outputs[j].path)) continue;
            // With "p.csp --svg p.sol" this says that --svg p.sol would overwrite the solution
            // file; two options with one path get the even-handed message below.
            if (!outputs[i].option) return outputs[j].named + " would overwrite " + outputs[i].named;
            return outputs[i].named + " and " + outputs[j].named + " name the same file";
        }
    }
    return "";
}

// Keeps the order of the command line. For --eps without --pave the line is "--eps applies only to
// --pave; ignored".
std::vector<std::string> ignoredOptions(const cliOptions& o)
{
    std::vector<std::string> lines;
    for (const std::string& name : o.given) {
        const std::string why = ignoredBecause(name, o);
        if (!why.empty()) lines.push_back(why + "; ignored");
    }
    return lines;
}

// Can be asked only once the problem's variables are known, unlike the checks on the options
// alone. An empty result means that the axes can be drawn.
std::string axesRefusal(const exportOptions& pictures, const std::vector<std::string>& inputNames,
                        const std::string& problem)
{
    // Element 0 is not an input variable; the names begin at index 1, so three elements mean two
    // inputs. The test for an empty list keeps 0 - 1 from wrapping to a huge count.
    const std::size_t inputs = inputNames.empty() ? 0 : inputNames.size() - 1;
    // An empty horizontal axis means that none were chosen; the first two inputs are then used, so
    // there must be at least two.
    if (pictures.axisX.empty()) {
        if (inputs >= 2) return "";
        return "the 2-D view needs two input variables; " + problemName(problem) + " has " + std::to_string(inputs);
    }
    for (const std::string& axis : {pictures.axisX, pictures.axisY}) {
        // The search skips element 0, so its name is refused as an axis. The count is tested first
        // because begin() + 1 is not valid on an empty list.
        if (inputs > 0 && std::find(inputNames.begin() + 1, inputNames.end(), axis) != inputNames.end()) continue;
        return invalidArgumentText("--axes", pictures.axisX + "," + pictures.axisY,
                                   problemName(problem) + " has no input variable " + axis);
    }
    return "";
}
