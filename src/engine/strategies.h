// The table of schedules: every contraction strategy the fixpoint loop offers, with the names
// and captions that the command line, the window and the paver show for it.
#pragma once
#include <span>
#include <string_view>

#include "engine/schedule.h"
#include "engine/strategy.h"

namespace quarvane {

struct scheduleRow {
    scheduleKind kind;
    const char* name;             // as --schedule reads it and outputs print it
    const char* captionEnglish;   // the window's Run menu entry
    const char* captionFrench;
    strategyFactory make;
};

// Every row, in the order menus and benchmarks list them; row k has kind k.
[[nodiscard]] std::span<const scheduleRow> schedules();
[[nodiscard]] const scheduleRow& scheduleOf(scheduleKind kind);
// The row named `name`, or null.
[[nodiscard]] const scheduleRow* findSchedule(std::string_view name);
[[nodiscard]] inline const char* scheduleName(scheduleKind kind) { return scheduleOf(kind).name; }
// The names joined by `separator` ("sweep|worklist", "sweep or worklist").
[[nodiscard]] std::string scheduleNames(std::string_view separator);

}  // namespace quarvane
