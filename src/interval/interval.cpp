// Text form of an interval.
#include "interval/interval.h"

#include <ostream>

namespace quarvane {

namespace {

// Infinite bounds are written the way the problem language spells them.
void writeBound(std::ostream& out, double v) {
    if (v == -INTERVAL_INF)
        out << "-oo";
    else if (v == INTERVAL_INF)
        out << "oo";
    else
        out << v;
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const interval& x) {
    if (x.empty) return out << "EmptyInterval";
    if (x.lo == x.hi) {
        out.precision(14);
        writeBound(out, x.lo);
        return out;
    }
    out << "[";
    out.precision(14);
    writeBound(out, x.lo);
    out << ", ";
    writeBound(out, x.hi);
    return out << "] ";
}

}  // namespace quarvane
