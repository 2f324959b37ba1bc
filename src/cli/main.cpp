// quarvane-cli: contracts one problem file without a window and prints the memo's lines.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "cli/pave.h"
#include "frontend/Flexbisontotree.h"
#include "quarvane_version.h"
#include "runs/contractionrun.h"
#include "runs/headlessrun.h"

namespace {

constexpr int EXIT_EMPTY_BOX = 1;
constexpr int EXIT_FAILURE_OR_USAGE = 2;

const char* const USAGE =
    "Usage: quarvane-cli [--precision EPS] [--lang en|fr] FILE.csp\n"
    "Compiles FILE.csp, contracts its domains to a fixed point and writes FILE.sol beside it.\n"
    "Prints the time line, then one line per input variable, or the empty box line.\n"
    "\n"
    "  --precision EPS  stop when a pass moves no bound by more than EPS > 0 (default 1e-4)\n"
    "  --lang en|fr     language of the empty box line (default en)\n"
    "  --help           show this text\n"
    "  --version        show the version\n"
    "\n"
    "Exit status: 0 contracted box, 1 empty box (no solution), 2 compile error, unreadable file\n"
    "or bad usage.\n";

int usageError(const std::string& what)
{
    std::fprintf(stderr, "quarvane-cli: %s\n%s", what.c_str(), USAGE);
    return EXIT_FAILURE_OR_USAGE;
}

bool endsWithCsp(const std::string& path)
{
    return path.size() > 4 && path.compare(path.size() - 4, 4, ".csp") == 0;
}

// A finite number above 0 written whole, such as 1e-4 or 0.001. Zero is refused: a loop that
// stops only on no movement at all can run for a very long time.
bool parsePrecision(const std::string& text, double& value)
{
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (errno != 0 || end == text.c_str() || *end != '\0' || !std::isfinite(v) || !(v > 0)) return false;
    value = v;
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    double precision = PRECISION_WITHOUT_VIEW;
    bool english = true;
    paveOptions pave;
    std::string file;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(USAGE, stdout);
            std::fputs("\nPaving (exit status 3: a limit stopped it):\n", stdout);
            std::fputs(PAVE_USAGE, stdout);
            return 0;
        }
        if (arg == "--pave") {
            pave.pave = true;
            continue;
        }
        if (isPaveOptionWithValue(arg)) {
            if (i + 1 >= argc) return usageError(arg + " needs a value");
            std::string error;
            if (!readPaveOption(arg, argv[++i], pave, error)) return usageError(error);
            continue;
        }
        if (arg == "--version") {
            std::printf("quarvane-cli %s\n", QUARVANE_VERSION);
            return 0;
        }
        if (arg == "--precision" || arg == "--lang") {
            if (i + 1 >= argc) return usageError(arg + " needs a value");
            const std::string value = argv[++i];
            if (arg == "--precision") {
                if (!parsePrecision(value, precision)) return usageError("bad precision: " + value);
            } else if (value == "en" || value == "fr") {
                english = value == "en";
            } else {
                return usageError("bad language: " + value);
            }
            continue;
        }
        if (arg.size() > 1 && arg[0] == '-') return usageError("unknown option: " + arg);
        if (!file.empty()) return usageError("one problem file only");
        file = arg;
    }
    if (file.empty()) return usageError("no problem file");
    if (!endsWithCsp(file)) return usageError("the problem file must end in .csp: " + file);

    // Standard output holds only results; the front end's echoes and errors go to stderr.
    setDiagnosticsStream(stderr);
    if (pave.pave) return runPave(file, pave);
    const headlessResult result = runWithoutView(file, precision, english, '.');
    if (result.status == 2) {
        std::fputs(result.compileMessage.c_str(), stderr);
        if (!result.compileMessage.empty() && result.compileMessage.back() != '\n') std::fputc('\n', stderr);
        return EXIT_FAILURE_OR_USAGE;
    }
    for (const std::string& line : result.lines) std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    return result.status == 1 ? EXIT_EMPTY_BOX : 0;
}
