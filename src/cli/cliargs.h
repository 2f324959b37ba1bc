// The command line of quarvane-cli: one table of options, parsed by GNU conventions
// ("--name=value" or "--name value", "--" ends the options, "-" is the standard input).
//
// To add an option: a field in cliOptions, and a row in the table of cliargs.cpp with its name,
// the name of its value (nullptr for a switch), its help text, what a good value is, the
// function that stores it and, unless every run reads it, the runs that do. --help and the usage error of a bad value are built from the table;
// the paving's options are rows like the others.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "cli/export.h"
#include "cli/pave.h"
#include "engine/schedule.h"

enum class outputFormat { text, json };

// Everything the command line chose.
struct cliOptions {
    std::string problem;                    // the problem file, or "-" for the standard input
    quarvane::contractionOptions contraction;   // --precision, --max-passes, --schedule, --ratio
    bool scheduleGiven = false;                  // --schedule was given (a paving's default differs)
    bool english = true;                    // --lang
    outputFormat format = outputFormat::text;
    double timeoutSeconds = -1;             // --timeout, the paving's too; negative for none
    std::string output;                     // --output: the solution file; "" for the default
    bool stats = false;                     // --stats
    paveOptions pave;                       // --pave and the paving's own options
    bool explain = false;                   // --explain
    exportOptions pictures;                 // --svg, --png, --axes
    bool help = false;
    bool version = false;
    std::vector<std::string> given;         // the options named, once each, in the order first named

    cliOptions();
};

// Which runs read an option; the others name it on standard error and ignore it.
enum class optionRuns { all, contraction, paving };

struct cliOption {
    const char* name;        // "--precision"
    const char* valueName;   // "EPS"; nullptr for an option without value
    const char* help;        // what --help says of it, wrapped to the line width
    // What the value should be ("a number above 0"), for the usage error of a bad value;
    // "" for an option without value.
    std::string expects;
    // Stores the value (the empty string for an option without value); false for a bad value.
    std::function<bool(cliOptions&, const std::string& value)> apply;
    optionRuns runs = optionRuns::all;
};

// Every option, in the order --help lists them.
[[nodiscard]] const std::vector<cliOption>& cliOptionTable();

struct cliParse {
    cliOptions options;
    std::string error;       // one line without the program name; "" when the line is good
};

// Parses the arguments after the program name. Stops at --help or --version, which win over
// what follows them. Checks the operand: exactly one problem, "-" or a name ending in .csp.
[[nodiscard]] cliParse parseCommandLine(const std::vector<std::string>& arguments);

// The usage error of a bad value, for the table's values and the checks made once the problem
// is read alike: "invalid argument 'VALUE' for 'NAME' (EXPECTS)".
[[nodiscard]] std::string invalidArgumentText(const std::string& name, const std::string& value,
                                              const std::string& expects);

// The text of --help.
[[nodiscard]] std::string helpText();

// Checks made once the line is parsed, before anything runs. Each returns "" when all is well.
// An output that would overwrite the problem file or another output of the run (the solution
// file or FILE.pav it writes beside the problem included), as the usage error's text. Paths are
// compared as files: through links, "." and "..", and hard links where both exist. A target
// that exists and is not a regular file (/dev/null, a FIFO) replaces nothing and may be shared.
[[nodiscard]] std::string outputConflict(const cliOptions& options);
// One line per option given that the run does not use ("--eps applies only to --pave;
// ignored"), in the order they were given, for standard error.
[[nodiscard]] std::vector<std::string> ignoredOptions(const cliOptions& options);
// Once the problem is compiled, before the contraction or the paving: the usage error's text
// when the pictures cannot have the axes asked for (a name that is no input variable of the
// problem; fewer than two input variables without --axes). inputNames as the contractor's:
// entry 0 "notaparameter", entry k names input k.
[[nodiscard]] std::string axesRefusal(const exportOptions& pictures, const std::vector<std::string>& inputNames,
                                      const std::string& problem);

// How messages name the problem: its path as given, or "the standard input" for "-".
[[nodiscard]] std::string problemName(const std::string& problem);

// Value readers for the table. Each returns false and leaves `value` alone on a bad text.
// A number above 0 written whole as the problem language writes a number (1e-4, 0.5, .5, 2.):
// no sign, no blanks, no hexadecimal, no inf or nan, within the range of a double.
bool parsePositiveNumber(const std::string& text, double& value);
// A whole number from 0 up, in decimal digits only (leading zeros allowed).
bool parseCount(const std::string& text, std::int64_t& value);
