// Generators of the scalable benchmark problems.
#include "problems.h"

#include <algorithm>
#include <fstream>

namespace {

std::string var(int i) {
    std::string name = "x";
    name += std::to_string(i);
    return name;
}

void appendDomains(std::string& text, int n, const char* domain) {
    text += "Input variables\n";
    for (int i = 1; i <= n; ++i) text.append(var(i)).append(" in ").append(domain).append("\n");
    text += "Output variables\nConstraints\n";
}

}  // namespace

const char* problemName(problemKind kind) {
    switch (kind) {
    case problemKind::broydenBanded: return "banded";
    case problemKind::broydenTridiagonal: return "tridiagonal";
    case problemKind::trigonometric: return "trigonometric";
    case problemKind::shortConstraints: return "short";
    case problemKind::ring: return "ring";
    }
    return "";
}

bool parseProblemName(const std::string& name, problemKind& kind) {
    for (problemKind k : {problemKind::broydenBanded, problemKind::broydenTridiagonal,
                          problemKind::trigonometric, problemKind::shortConstraints,
                          problemKind::ring}) {
        if (name == problemName(k)) {
            kind = k;
            return true;
        }
    }
    return false;
}

std::string generateProblem(problemKind kind, int n) {
    std::string text;
    switch (kind) {
    case problemKind::broydenBanded:
        appendDomains(text, n, "[-1,1]");
        for (int i = 1; i <= n; ++i) {
            const std::string x = var(i);
            text.append(x).append("*(2+5*").append(x).append("^2)+1");
            for (int j = std::max(1, i - 5); j <= std::min(n, i + 1); ++j) {
                if (j == i) continue;
                const std::string y = var(j);
                text.append("-").append(y).append("*(1+").append(y).append(")");
            }
            text += " = 0\n";
        }
        break;
    case problemKind::broydenTridiagonal:
        appendDomains(text, n, "[-1,1]");
        for (int i = 1; i <= n; ++i) {
            const std::string x = var(i);
            text.append("(3-2*").append(x).append(")*").append(x);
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
        for (int i = 1; i <= n; ++i) {
            const std::string x = var(i);
            text.append("s-").append(std::to_string(i)).append("*(1-cos(").append(x);
            text.append("))+sin(").append(x).append(") = ").append(std::to_string(n)).append("\n");
        }
        break;
    case problemKind::shortConstraints: {
        // Sums, differences, products and minima of two variables equal to a small literal or
        // lying in a short interval, each true at the point x_i = i mod 4 + 1: one output
        // variable and a handful of DAG nodes each. The second operand walks the variables at
        // another pace than the first, so lines repeat only after about a million constraints.
        const int variables = std::min(n + 1, 1000);
        appendDomains(text, variables, "[0,10]");
        const auto planted = [](int i) { return i % 4 + 1; };
        for (int i = 0; i < n; ++i) {
            const int a = i % variables + 1;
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
    }
    return text + "End\n";
}

bool writeProblem(const std::string& path, problemKind kind, int n) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << generateProblem(kind, n);
    return static_cast<bool>(out);
}
