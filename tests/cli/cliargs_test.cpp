// The option table of quarvane-cli, read in process: both spellings of a value, the end of the
// options, and a help text that shows every option within the line width.
#include "cli/cliargs.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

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
