// The option table of quarvane-cli, read in process: both spellings of a value, the end of the
// options, a help text that shows every option within the line width, the number forms, and
// outputs that may share a target.
#include "cli/cliargs.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>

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
    EXPECT_NE(parseCommandLine({"--pave", "--bisect", "smear", "p.csp"}).error, "");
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
