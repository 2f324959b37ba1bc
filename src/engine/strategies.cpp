// The table of schedules, the one place that knows every strategy.
#include "engine/strategies.h"

#include <string>

namespace quarvane {

// Each strategy's factory, defined in its own file.
std::unique_ptr<contractionStrategy> makeSweepStrategy(const contractionProblem& problem);
std::unique_ptr<contractionStrategy> makeWorklistStrategy(const contractionProblem& problem);

namespace {

// Keep the rows in the order of scheduleKind's values: scheduleOf uses the kind as an index, so a
// row out of place would hand a caller another schedule's factory and names.
constexpr scheduleRow ROWS[] = {
    {scheduleKind::sweep, "sweep", "Sweep propagation", "Propagation par balayages", makeSweepStrategy},
    {scheduleKind::worklist, "worklist", "Worklist propagation", "Propagation par liste de travail",
     makeWorklistStrategy},
};

}  // namespace

std::span<const scheduleRow> schedules() { return ROWS; }

const scheduleRow& scheduleOf(scheduleKind kind) {
    const auto k = static_cast<std::size_t>(kind);
    // A kind past the end of the table gets row 0, the sweep, so the reference is valid for every
    // value.
    return k < std::size(ROWS) ? ROWS[k] : ROWS[0];
}

const scheduleRow* findSchedule(std::string_view name) {
    // The match is exact, case included: "Sweep" finds nothing.
    for (const scheduleRow& row : ROWS)
        if (name == row.name) return &row;
    return nullptr;
}

std::string scheduleNames(std::string_view separator) {
    std::string names;
    for (const scheduleRow& row : ROWS) {
        // The separator goes in before every name but the first.
        if (!names.empty()) names += separator;
        names += row.name;
    }
    return names;
}

}  // namespace quarvane
