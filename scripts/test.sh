#!/usr/bin/env bash
# Sets everything up, then runs every test through CTest in the release build and again under the
# sanitizers, then each fuzz target for a bounded time. Fails when any of them fails.
set -uo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh release sanitize fuzz || exit $?

status=0
for preset in release sanitize; do
  echo "test: CTest in the $preset build"
  ctest --preset "$preset" -j "$(nproc 2>/dev/null || echo 2)" || status=1
done

# Each fuzz target runs from its committed seed corpus (read only) plus a scratch corpus.
fuzz_seconds=${QUARVANE_FUZZ_SECONDS:-30}
for target in build/fuzz/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  seeds=$PWD/fuzz/corpus/${name#fuzz_}
  scratch=$(mktemp -d)
  corpora=("$scratch")
  [ -d "$seeds" ] && corpora+=("$seeds")
  echo "test: $name for ${fuzz_seconds}s"
  if (cd "$scratch" && "$OLDPWD/$target" -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=4096 \
        -print_final_stats=1 "${corpora[@]}" >"$scratch/log" 2>&1); then
    grep -E '^stat::number_of_executed_units' "$scratch/log" || true
  else
    echo "test: $name found a fault:" >&2
    tail -n 60 "$scratch/log" >&2
    status=1
  fi
  rm -rf "$scratch"
done

if [ $status -eq 0 ]; then echo "test: all passed"; else echo "test: FAILED" >&2; fi
exit $status
