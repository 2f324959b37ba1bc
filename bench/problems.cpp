// Generators of the scalable benchmark problems.
#include "problems.h"

#include <algorithm>
#include <fstream>
#include <system_error>

#include <unistd.h>

namespace {

// Builds benchmark problems as text in the problem language and keeps them in files.
// generateProblem picks the text for a kind and size n, the append helpers supply parts that kinds
// share, and writeProblem puts the result on disk. benchProblemFile does this once per kind and
// size, in a folder that lives as long as the process. KINDS drives the parsing and listing of
// names, so a kind missing here can be generated but neither parsed nor listed, and its order must
// stay that of the enum.
constexpr problemKind KINDS[] = {
    problemKind::broydenBanded,  problemKind::broydenBandedUnit, problemKind::broydenTridiagonal,
    problemKind::trigonometric,  problemKind::trigonometricAux,  problemKind::chain,
    problemKind::chainInfeasible, problemKind::circle,     problemKind::shortConstraints,
    problemKind::ring,
};

// pi to the last digit a double holds.
const char* const PI_DOMAIN = "[-3.141592653589793,3.141592653589793]";

// Numbering starts at 1, which is why the short constraints add 1 after each modulo.
std::string var(int i) {
    std::string name = "x";
    name += std::to_string(i);
    return name;
}

// Writes everything up to the Constraints heading and leaves the output section empty, so the
// caller must append constraint lines next. One domain serves all n variables; kinds with mixed
// domains write this part themselves.
void appendDomains(std::string& text, int n, const char* domain) {
    text += "Input variables\n";
    for (int i = 1; i <= n; ++i) text.append(var(i)).append(" in ").append(domain).append("\n");
    text += "Output variables\nConstraints\n";
}

void appendBanded(std::string& text, int n, const char* domain) {
    appendDomains(text, n, domain);
    for (int i = 1; i <= n; ++i) {
        const std::string x = var(i);
        text.append(x).append("*(2+5*").append(x).append("^2)+1");
        // The band is clipped at both ends and skips i itself. With n = 10, row 7 takes j = 2 to 6
        // and 8, while row 1 takes only j = 2 and reads x1*(2+5*x1^2)+1-x2*(1+x2) = 0.
        for (int j = std::max(1, i - 5); j <= std::min(n, i + 1); ++j) {
            if (j == i) continue;
            const std::string y = var(j);
            text.append("-").append(y).append("*(1+").append(y).append(")");
        }
        text += " = 0\n";
    }
}

void appendChain(std::string& text, int n, bool infeasible) {
    text += "Input variables\n";
    for (int i = 1; i <= n; ++i) {
        // The test for i == 1 comes first, so x1 keeps [-1,1] in both variants. From there x2 lies
        // in [-0.5,0.5] and x3 in [-0.5,-0.25], and later values stay negative, so for n of 3 or
        // more a last domain of [0,1] cannot be met.
        const char* domain = i == 1 ? "[-1,1]" : infeasible && i == n ? "[0,1]" : "[-10,10]";
        text.append(var(i)).append(" in ").append(domain).append("\n");
    }
    text += "Output variables\nConstraints\n";
    for (int i = 1; i < n; ++i) text.append(var(i)).append("^2-0.5-").append(var(i + 1)).append(" = 0\n");
}

}  // namespace

const char* problemName(problemKind kind) {
    switch (kind) {
    case problemKind::broydenBanded: return "banded";
    case problemKind::broydenBandedUnit: return "bandedu";
    case problemKind::broydenTridiagonal: return "tridiagonal";
    case problemKind::trigonometric: return "trigonometric";
    case problemKind::trigonometricAux: return "trigaux";
    case problemKind::chain: return "chain";
    case problemKind::chainInfeasible: return "chaininf";
    case problemKind::circle: return "circle";
    case problemKind::shortConstraints: return "short";
    case problemKind::ring: return "ring";
    }
    // Reached only for a value outside the enum. The switch has no default, so compilers can warn
    // when a new enumerator lacks a name.
    return "";
}

const problemKind* problemKinds(int& count) {
    count = static_cast<int>(std::size(KINDS));
    return KINDS;
}

// Inverse of problemName by exact, case-sensitive comparison; kind is left untouched when nothing
// matches.
bool parseProblemName(const std::string& name, problemKind& kind) {
    for (problemKind k : KINDS) {
        if (name == problemName(k)) {
            kind = k;
            return true;
        }
    }
    return false;
}

std::string problemNameList() {
    std::string list;
    for (problemKind k : KINDS) {
        if (!list.empty()) list += "|";
        list += problemName(k);
    }
    return list;
}

std::string generateProblem(problemKind kind, int n) {
    std::string text;
    switch (kind) {
    case problemKind::broydenBanded: appendBanded(text, n, "[-1e8,1e8]"); break;
    case problemKind::broydenBandedUnit: appendBanded(text, n, "[-1,1]"); break;
    case problemKind::broydenTridiagonal:
        appendDomains(text, n, "[-1,0]");
        for (int i = 1; i <= n; ++i) {
            const std::string x = var(i);
            text.append("(3-2*").append(x).append(")*").append(x);
            // The end equations lack one neighbour. For n = 3 the first is (3-2*x1)*x1-2*x2+1 = 0
            // and the second (3-2*x2)*x2-x1-2*x3+1 = 0.
            if (i > 1) text.append("-").append(var(i - 1));
            if (i < n) text.append("-2*").append(var(i + 1));
            text += "+1 = 0\n";
        }
        break;
    case problemKind::trigonometric:
        appendDomains(text, n, "[0,1]");
        // s is an auxiliary variable: one shared node for the sum used by every equation.
        text += "s = cos(x1)";
        for (int i = 2; i <= n; ++i) text.append("+cos(").append(var(i)).append(")");
        text += "\n";
        // All x_i = 0 solves the system: s is then n, and the other two terms vanish.
        for (int i = 1; i <= n; ++i) {
            const std::string x = var(i);
            text.append("s-").append(std::to_string(i)).append("*(1-cos(").append(x);
            text.append("))+sin(").append(x).append(") = ").append(std::to_string(n)).append("\n");
        }
        break;
    case problemKind::trigonometricAux: {
        // Here s is a declared input with its own unbounded domain, so appendDomains, which gives
        // one domain to all, does not fit.
        text += "Input variables\ns in [-oo,oo]\n";
        for (int i = 1; i <= n; ++i) text.append(var(i)).append(" in ").append(PI_DOMAIN).append("\n");
        text += "Output variables\nConstraints\n";
        for (int i = 1; i <= n; ++i) {
            const std::string x = var(i);
            text.append(std::to_string(n)).append("-s+").append(std::to_string(i)).append("*(1-cos(");
            text.append(x).append("))-sin(").append(x).append(") = 0\n");
        }
        // Ties s to the sum by a constraint instead of a definition; the parentheses make the
        // minus apply to the whole sum.
        text += "s-(cos(x1)";
        for (int i = 2; i <= n; ++i) text.append("+cos(").append(var(i)).append(")");
        text += ") = 0\n";
        break;
    }
    case problemKind::chain: appendChain(text, n, false); break;
    case problemKind::chainInfeasible: appendChain(text, n, true); break;
    case problemKind::shortConstraints: {
        // Sums, differences, products and minima of two variables equal to a small literal or
        // lying in a short interval, each true at the point x_i = i mod 4 + 1: one output
        // variable and a handful of DAG nodes each. The second operand walks the variables at
        // another pace than the first, so lines repeat only after about a million constraints.
        const int variables = std::min(n + 1, 1000);
        appendDomains(text, variables, "[0,10]");
        // Takes the 1-based variable index and gives 1 to 4, inside the [0,10] domains; x3 is
        // planted at 4 and x4 at 1.
        const auto planted = [](int i) { return i % 4 + 1; };
        for (int i = 0; i < n; ++i) {
            const int a = i % variables + 1;
            // The quotient i / variables shifts the pairing on each round: with 1000 variables, i
            // = 0 pairs x1 with x2, and i = 1000 pairs x1 with x3.
            const int b = (i / variables + 7 * i + 1) % variables + 1;
            const int va = planted(a);
            const int vb = planted(b);
            int value = 0;
            switch (i % 4) {
            case 0: text.append(var(a)).append("+").append(var(b)); value = va + vb; break;
            case 1: text.append(var(a)).append("-").append(var(b)); value = va - vb; break;
            case 2: text.append(var(a)).append("*").append(var(b)); value = va * vb; break;
            default:
                text.append("min(").append(var(a)).append(",").append(var(b)).append(")");
                value = std::min(va, vb);
                break;
            }
            // As 3 and 4 share no factor, each operator gets both forms within 12 lines. For i = 2
            // with 1000 variables, a = 3 and b = 16 have planted values 4 and 1, giving x3*x16 in
            // [3,5]. Differences can give negative literals.
            if (i % 3 == 2) {
                text.append(" in [").append(std::to_string(value - 1)).append(",");
                text.append(std::to_string(value + 1)).append("]\n");
            } else {
                text.append(" = ").append(std::to_string(value)).append("\n");
            }
        }
        break;
    }
    case problemKind::ring:
        appendDomains(text, n, "[-2,2]");
        for (int i = 1; i <= n; ++i) text.append(i > 1 ? " + " : "").append(var(i)).append("^2");
        text += " in [1,2]\n";
        break;
    case problemKind::circle:
        // The line meets the circle at exactly two points, (1,0) and (0,1).
        text += "Input variables\nx in [-10,10]\ny in [-10,10]\nOutput variables\nConstraints\n";
        text += "x^2+y^2 = 1\nx+y = 1\n";
        break;
    }
    return text + "End\n";
}

bool writeProblem(const std::string& path, problemKind kind, int n) {
    // Binary mode keeps the LF line ends on every platform. If the open fails, the insertion does
    // nothing and the stream still tests false.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << generateProblem(kind, n);
    return static_cast<bool>(out);
}

namespace {

// Ties the folder's life to an object. The process id in the name keeps benchmarks that run at the
// same time apart.
struct benchDirectory {
    std::filesystem::path path;
    benchDirectory()
        : path(std::filesystem::temp_directory_path() / ("quarvane-bench-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(path);
    }
    ~benchDirectory() {
        std::error_code error;
        // The error_code overload reports a failed removal without throwing, which matters in a
        // destructor that runs at exit.
        std::filesystem::remove_all(path, error);
    }
};

}  // namespace

const std::filesystem::path& benchFolder() {
    // A function-local static is built on the first call, even with several threads, and destroyed
    // at normal exit, so the returned reference must not be used after that.
    static const benchDirectory folder;
    return folder.path;
}

std::string benchProblemFile(problemKind kind, int n) {
    const std::filesystem::path file = benchFolder() / (std::string(problemName(kind)) + std::to_string(n) + ".csp");
    // Kind and size form the cache key, as in ring2.csp; an existing file is reused without
    // comparing its content.
    if (!std::filesystem::exists(file)) writeProblem(file.string(), kind, n);
    return file.string();
}

std::string writeBenchFile(const std::string& name, const std::string& text) {
    const std::filesystem::path file = benchFolder() / name;
    // The temporary stream closes at the end of this statement, so the text is flushed before the
    // path is returned.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    return file.string();
}
