// The option table of quarvane-cli, read in process: both spellings of a value, the end of the
// options, a help text that shows every option within the line width, the number forms, and
// outputs that may share a target.
#include "cli/cliargs.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "support/file_testing.h"

using namespace quarvane;

TEST(CliArgs, BothSpellingsOfAValueAndTheEndOfTheOptions)
{
    const cliParse joined = parseCommandLine({"--precision=0.5", "--max-passes=7", "--lang=fr", "p.csp"});
    const cliParse apart = parseCommandLine({"--precision", "0.5", "--max-passes", "7", "--lang", "fr", "p.csp"});
    for (const cliParse& parse : {joined, apart}) {
        EXPECT_EQ(parse.error, "");
        EXPECT_EQ(parse.options.problem, "p.csp");
        EXPECT_EQ(parse.options.contraction.tolerance, 0.5);
        EXPECT_EQ(parse.options.contraction.maxPasses, 7);
        EXPECT_FALSE(parse.options.english);
    }
    // A value may start with a dash or hold an equals sign; after "--" nothing is an option.
    EXPECT_EQ(parseCommandLine({"--output", "-odd=name.sol", "p.csp"}).options.output, "-odd=name.sol");
    EXPECT_EQ(parseCommandLine({"--", "--lang.csp"}).options.problem, "--lang.csp");
    EXPECT_EQ(parseCommandLine({"-"}).options.problem, "-");
    // The defaults are the run without view's.
    const cliOptions defaults = parseCommandLine({"p.csp"}).options;
    EXPECT_EQ(defaults.contraction.tolerance, 1e-4);
    EXPECT_EQ(defaults.contraction.maxPasses, -1);
    EXPECT_LT(defaults.timeoutSeconds, 0);
    EXPECT_EQ(defaults.output, "");
}

TEST(CliArgs, HelpShowsEveryOptionWithinTheLineWidth)
{
    const std::string help = helpText();
    for (const cliOption& option : cliOptionTable())
        EXPECT_NE(help.find(std::string("\n  ") + option.name + (option.valueName != nullptr ? " " : "")),
                  std::string::npos)
            << option.name;
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 79u) << line;
}

// Every row of the table: a name, help, a manual entry, and the one usage error of a bad value
// (an empty value is bad for every option that takes one, a value for a switch is refused).
TEST(CliArgs, EveryOptionHasHelpAManualEntryAndTheUsageErrorOfABadValue)
{
    // The manual's option entries: the line after each ".TP".
    std::istringstream manual(readFile(std::string(QUARVANE_DOCS) + "/quarvane-cli.1"));
    std::string entries;
    for (std::string line, previous; std::getline(manual, line); previous = line)
        if (previous == ".TP") entries += line + "\n";
    std::vector<std::string> names;
    for (const cliOption& option : cliOptionTable()) {
        const std::string name = option.name;
        SCOPED_TRACE(name);
        ASSERT_EQ(name.rfind("--", 0), 0u);
        EXPECT_EQ(std::find(names.begin(), names.end(), name), names.end());
        names.push_back(name);
        EXPECT_GT(std::string(option.help).size(), 10u);
        std::string escaped;
        for (const char c : name) escaped += c == '-' ? std::string("\\-") : std::string(1, c);
        bool entry = false;
        for (const char after : std::string(" \"\n"))
            entry = entry || entries.find(" " + escaped + after) != std::string::npos;
        EXPECT_TRUE(entry) << "no entry of its own in quarvane-cli.1";
        // A run that does not read the option names it as ignored.
        for (const bool pave : {false, true}) {
            cliOptions given;
            given.pave.pave = pave;
            given.given = {name};
            const std::vector<std::string> ignored = ignoredOptions(given);
            const bool wrongRun = option.runs == (pave ? optionRuns::contraction : optionRuns::paving);
            if (wrongRun)
                EXPECT_EQ(ignored, std::vector<std::string>{name + (pave ? " does not apply to --pave; ignored"
                                                                         : " applies only to --pave; ignored")});
            if (option.runs == optionRuns::all && name != "--axes") EXPECT_TRUE(ignored.empty());
        }
        if (option.valueName == nullptr) {
            EXPECT_EQ(option.expects, "");
            EXPECT_EQ(parseCommandLine({name + "=1", "p.csp"}).error,
                      "option '" + name + "' doesn't allow an argument");
            continue;
        }
        ASSERT_NE(option.expects, "");
        for (const std::vector<std::string>& line :
             {std::vector<std::string>{name + "=", "p.csp"}, std::vector<std::string>{"--pave", name, "", "p.csp"}})
            EXPECT_EQ(parseCommandLine(line).error, "invalid argument '' for '" + name + "' (" + option.expects + ")");
        EXPECT_EQ(parseCommandLine({"p.csp", name}).error, "option '" + name + "' requires an argument");
    }
}

// The paving's options are stored by the table like the others, where the paving reads them.
TEST(CliArgs, ThePavingsOptionsComeFromTheTable)
{
    const cliParse parse = parseCommandLine({"--pave", "--eps=0.25", "--threads", "0012", "--max-boxes", "9",
                                             "--timeout", "2.5", "--format=json", "--schedule", "worklist", "p.csp"});
    ASSERT_EQ(parse.error, "");
    const cliOptions& o = parse.options;
    EXPECT_TRUE(o.pave.pave);
    EXPECT_TRUE(o.pave.hasEpsilon);
    EXPECT_EQ(o.pave.epsilon, 0.25);
    EXPECT_EQ(o.pave.threads, 12);
    EXPECT_EQ(o.pave.maxBoxes, 9);
    EXPECT_EQ(o.timeoutSeconds, 2.5);
    EXPECT_EQ(o.format, outputFormat::json);
    EXPECT_EQ(o.contraction.schedule, scheduleKind::worklist);
    // The bounds of the ranges: the thread count's both ends, the timeout's cap.
    for (const char* bad : {"0", "4097", "99999999999999999999"})
        EXPECT_EQ(parseCommandLine({"--threads", bad, "p.csp"}).error,
                  std::string("invalid argument '") + bad + "' for '--threads' (a whole number from 1 to 4096)");
    EXPECT_EQ(parseCommandLine({"--threads", "4096", "p.csp"}).options.pave.threads, 4096);
    EXPECT_EQ(parseCommandLine({"--timeout", "1e9", "p.csp"}).options.timeoutSeconds, 1e9);
    EXPECT_NE(parseCommandLine({"--timeout", "1.0000001e9", "p.csp"}).error, "");
    const cliOptions defaults = parseCommandLine({"--pave", "p.csp"}).options;
    EXPECT_FALSE(defaults.pave.hasEpsilon);
    EXPECT_EQ(defaults.pave.threads, 0);
    EXPECT_EQ(defaults.pave.maxBoxes, -1);
}

// Numeric options take the problem language's number form and nothing else.
TEST(CliArgs, NumbersAreReadAsTheProblemLanguageWritesThem)
{
    struct Case { const char* text; bool number; double value; };
    const Case numbers[] = {
        {"1e-4", true, 1e-4}, {"0.5", true, 0.5},  {".5", true, 0.5},   {"2.", true, 2},      {"12E3", true, 12000},
        {"1e-310", true, 1e-310}, {"0x10", false, 0}, {" 1e-3", false, 0}, {"1e-3 ", false, 0}, {"\t1", false, 0},
        {"+1", false, 0},     {"-1", false, 0},    {"inf", false, 0},   {"nan", false, 0},    {"1e400", false, 0},
        {"1e-400", false, 0}, {"0", false, 0},     {".", false, 0},     {"E5", false, 0},     {"1,5", false, 0},
        {"", false, 0},       {"1e", false, 0},    {"1.5.2", false, 0},
    };
    for (const Case& c : numbers) {
        SCOPED_TRACE(c.text);
        double value = -1;
        EXPECT_EQ(parsePositiveNumber(c.text, value), c.number);
        EXPECT_EQ(value, c.number ? c.value : -1);
    }
    struct CountCase { const char* text; bool count; std::int64_t value; };
    const CountCase counts[] = {
        {"0", true, 0}, {"007", true, 7}, {"000000000000000000000042", true, 42}, {"999999999999999999", true, 999999999999999999},
        {"1000000000000000000", false, 0}, {" 5", false, 0}, {"5 ", false, 0}, {"+5", false, 0}, {"-0", false, 0},
        {"1e3", false, 0}, {"0x10", false, 0}, {"", false, 0},
    };
    for (const CountCase& c : counts) {
        SCOPED_TRACE(c.text);
        std::int64_t value = -1;
        EXPECT_EQ(parseCount(c.text, value), c.count);
        EXPECT_EQ(value, c.count ? c.value : -1);
    }
    // Every numeric option goes through them, the paving's included.
    for (const char* option : {"--precision", "--timeout", "--ratio", "--eps", "--max-passes", "--threads", "--max-boxes"}) {
        SCOPED_TRACE(option);
        EXPECT_NE(parseCommandLine({option, " 1", "p.csp"}).error, "");
        EXPECT_NE(parseCommandLine({option, "0x1", "p.csp"}).error, "");
        EXPECT_EQ(parseCommandLine({option, "1", "p.csp"}).error, "");
    }
}

TEST(CliArgs, TheBisectorIsChosenByName)
{
    EXPECT_EQ(parseCommandLine({"--pave", "p.csp"}).options.pave.bisector, bisectorKind::largest);
    const cliParse chosen = parseCommandLine({"--pave", "--bisect", "roundrobin", "p.csp"});
    EXPECT_EQ(chosen.error, "");
    EXPECT_EQ(chosen.options.pave.bisector, bisectorKind::roundRobin);
    EXPECT_EQ(parseCommandLine({"--pave", "--bisect=absolute", "p.csp"}).options.pave.bisector, bisectorKind::absolute);
    EXPECT_NE(parseCommandLine({"--pave", "--bisect", "widest", "p.csp"}).error, "");
}

// A target that is not a regular file (a FIFO here; a device where the test may make one)
// replaces nothing, so outputs may share it; regular files may not.
TEST(CliArgs, OutputsMayShareADeviceOrAFifo)
{
    TempDir folder;
    writeFile(folder.path / "p.csp", "Input variables\nx in [0,1]\nConstraints\nx = 0.5\nEnd\n");
    const std::string fifo = folder.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::vector<std::string> shared{fifo};
    const std::string device = folder.file("null");
    if (::mknod(device.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0) shared.push_back(device);
    for (const std::string& target : shared) {
        SCOPED_TRACE(target);
        const cliParse parse =
            parseCommandLine({"--output", target, "--svg", target, "--png", target, folder.file("p.csp")});
        ASSERT_EQ(parse.error, "");
        EXPECT_EQ(outputConflict(parse.options), "");
    }
    const cliParse regular = parseCommandLine({"--output", folder.file("o"), "--svg", folder.file("o"), folder.file("p.csp")});
    EXPECT_NE(outputConflict(regular.options), "");
}
