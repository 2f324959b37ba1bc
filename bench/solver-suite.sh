#!/usr/bin/env bash
# Pavings of square systems with known solution counts: for each problem file of DIR, the
# proven solutions, the clusters, the bisections and the paving's time (the minimum of RUNS
# runs of `quarvane-cli --pave --format json`, one thread), for each paving configuration.
#
#   bench/solver-suite.sh DIR [EPS [RUNS]]      (a release build: bash scripts/setup.sh release)
#
# Configurations: the default (worklist, Newton, absolute bisection), the same with the smear
# bisector, and the sweep's paving. A run longer than TIMEOUT seconds (default 60) reads
# "timeout".
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:?usage: bench/solver-suite.sh DIR [EPS [RUNS]]}
eps=${2:-1e-6}
runs=${3:-3}
limit=${TIMEOUT:-60}
cli=build/release/src/cli/quarvane-cli
[ -x "$cli" ] || { echo "missing $cli: build the release preset first" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

configs=("default:" "smear:--bisect smear" "sweep:--schedule sweep")
printf '| system |'
for c in "${configs[@]}"; do printf ' %s: solutions, clusters, bisections, time |' "${c%%:*}"; done
printf '\n|---|'
for _ in "${configs[@]}"; do printf -- '---|'; done
printf '\n'
for file in "$dir"/*.csp; do
  name=$(basename "$file" .csp)
  cp "$file" "$work/p.csp"
  printf '| %s |' "$name"
  for c in "${configs[@]}"; do
    read -r -a extra <<<"${c#*:}"
    best=""
    line="timeout"
    for _ in $(seq "$runs"); do
      status=0
      timeout "$limit" "$cli" --pave --eps "$eps" --threads 1 --format json ${extra[@]+"${extra[@]}"} "$work/p.csp" \
        >"$work/out.json" 2>/dev/null || status=$?
      [ "$status" -le 1 ] || { line="timeout"; break; }
      line=$(python3 - "$work/out.json" "$best" <<'PY'
import json, sys
d = json.load(open(sys.argv[1]))
best = float(sys.argv[2]) if sys.argv[2] else float("inf")
t = min(best, d["time_s"])
clusters = d["clusters"]
print(f'{d.get("solutions", 0)} {len(clusters) if clusters is not None else "-"} {d["bisections"]} {t:.4f}')
PY
)
      best=${line##* }
    done
    if [ "$line" = timeout ]; then printf ' timeout |'
    else read -r s k b t <<<"$line"; printf ' %s, %s, %s, %s s |' "$s" "$k" "$b" "$t"; fi
  done
  printf '\n'
done
