#!/usr/bin/env bash
# The schedule comparison as one table: for each problem of the fixpoint benchmark, S (one full
# sweep of the sweep schedule), each schedule's time to the fixed point as a multiple of S with
# its passes or node revisions and the widths it ends with (the benchmark's minimum over
# REPEATS), and the worklist's time as `quarvane-cli --schedule worklist --stats` reports it
# (the minimum of RUNS runs on the problem file quarvane-generate writes), over the same S.
#
#   bench/schedule-table.sh [REPEATS [RUNS]]      (a release build: bash scripts/setup.sh release)
#
# An empty box makes quarvane-cli end with status 1; the time is read all the same.
set -euo pipefail
cd "$(dirname "$0")/.."
repeats=${1:-3}
runs=${2:-15}
build=build/release
bench=$build/bench/quarvane_bench
generate=$build/bench/quarvane-generate
cli=$build/src/cli/quarvane-cli
for tool in "$bench" "$generate" "$cli"; do
  [ -x "$tool" ] || { echo "missing $tool: build the release preset first" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# BENCH_CSV names a file for the benchmark's report: written when missing, read when present.
csv=${BENCH_CSV:-$work/bench.csv}
if [ ! -s "$csv" ]; then
  "$bench" --benchmark_filter='^fixpoint/' --benchmark_repetitions="$repeats" --benchmark_format=csv \
    2>/dev/null >"$csv"
fi

# name -> minimum S_us, and per schedule the minimum T_us with the counters of that repetition.
awk -F, '
  NR == 1 { for (i = 1; i <= NF; ++i) { gsub(/"/, "", $i); col[$i] = i }; next }
  {
    gsub(/"/, "", $1)
    if ($1 !~ /manual_time$/) next
    split($1, part, "/"); schedule = part[2]; problem = part[3] "/" part[4]
    s = $col["S_us"] + 0; t = $col["T_us"] + 0
    if (!(problem in S) || s < S[problem]) S[problem] = s
    key = problem " " schedule
    if (!(key in T) || t < T[key]) {
      T[key] = t
      steps[key] = schedule == "sweep" ? $col["passes"] " sweeps" : $col["revisions"] " revisions"
      widths[key] = $col["empty"] == 1 ? "empty" : "max " $col["max_width"] ", sum " $col["sum_width"]
    }
    if (!(problem in seen)) { seen[problem] = 1; order[++n] = problem }
  }
  END {
    for (i = 1; i <= n; ++i) {
      p = order[i]
      printf "%s %.6g", p, S[p]
      for (j = 1; j <= 2; ++j) {
        sc = j == 1 ? "sweep" : "worklist"; k = p " " sc
        printf "%s%s %.4g S, %s, %s", j == 1 ? "\t" : " | ", sc, T[k] / S[p], steps[k], widths[k]
      }
      printf "\n"
    }
  }' "$csv" >"$work/table.txt"

printf '%-18s %10s  %s\n' problem S_us "schedules (benchmark, minimum of $repeats) | quarvane-cli worklist (minimum of $runs)"
while IFS= read -r line; do
  problem=${line%% *}
  rest=${line#* }
  s_us=${rest%%$'\t'*}
  kind=${problem%%/*}
  n=${problem##*/}
  "$generate" "$kind" "$n" "$work/$kind.csp" </dev/null
  best=
  for _ in $(seq "$runs"); do
    t=$("$cli" --schedule worklist --stats --output "$work/$kind.sol" "$work/$kind.csp" 2>&1 >/dev/null </dev/null |
        sed -n 's/^stats: .*time_s=//p' || true)
    if [ -z "$best" ] || awk -v a="$t" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$t; fi
  done
  cli_x=$(awk -v t="$best" -v s="$s_us" 'BEGIN { printf "%.4g", t * 1e6 / s }')
  printf '%-18s %10s  %s | %s S (%s s)\n' "$problem" "$s_us" "${rest#*$'\t'}" "$cli_x" "$best"
done <"$work/table.txt"
