#!/usr/bin/env bash
# Speed-up of a paving across K MPI processes of one thread each, against one process without
# mpirun, in the same run; the fastest of REPEATS runs each (the machine may be shared). Checks
# that every run wrote the same .pav as the one process.
#   bench/mpi-scaling.sh [CLI] [PROCESSES...]     (default: build/release's, 1 2 4 8)
# PROBLEM=ring|broyden20 (default broyden20), EPS, SCHEDULE (default sweep), REPEATS (default 3),
# BIND (mpirun --bind-to; default none: mpirun binds each process to one core when K <= 2).
set -euo pipefail
cd "$(dirname "$0")/.."
cli=$(realpath "${1:-build/release/src/cli/quarvane-cli}")
shift || true
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(1 2 4 8)
repeats=${REPEATS:-3}
problem=${PROBLEM:-broyden20}
schedule=${SCHEDULE:-sweep}
bind=${BIND:-none}
export OMPI_ALLOW_RUN_AS_ROOT=1 OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1 QUARVANE_MPI_STATS=1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

case $problem in
  ring) cp Examples/ring2.csp "$work/p.csp"; eps=${EPS:-5e-6} ;;
  broyden20)
    eps=${EPS:-1e-2}
    {
      echo "Input variables"
      for i in $(seq 1 20); do echo "x$i in [-1,1]"; done
      echo "Output variables"
      echo "Constraints"
      for i in $(seq 1 20); do
        line="x$i*(2 + 5*x$i^2) + 1"
        for j in $(seq $((i > 5 ? i - 5 : 1)) $((i < 20 ? i + 1 : 20))); do
          [ "$j" -eq "$i" ] || line="$line - x$j*(1 + x$j)"
        done
        echo "$line = 0"
      done
      echo "End"
    } > "$work/p.csp" ;;
  *) echo "unknown PROBLEM $problem" >&2; exit 2 ;;
esac

# Runs the paving; prints its paving time (the summary's "time:") and the wall-clock time.
run() {
  local start end
  start=$(date +%s.%N)
  (cd "$work" && "$@" --pave p.csp --eps "$eps" --schedule "$schedule" --threads 1 >out.txt 2>err.txt)
  end=$(date +%s.%N)
  echo "$(sed -n 's/^time: \([0-9.]*\) s$/\1/p' "$work/out.txt") $(echo "$end - $start" | bc)"
}

best() {  # the fastest of the repeats: "paving wall"
  local b="" r
  for _ in $(seq "$repeats"); do
    r=$(run "$@")
    if [ -z "$b" ] || [ "$(echo "${r% *} < ${b% *}" | bc)" -eq 1 ]; then b=$r; fi
    if [ -n "${reference:-}" ] && ! cmp -s "$work/p.pav" "$reference"; then
      echo "the .pav differs from one process's: $*" >&2; exit 1
    fi
  done
  echo "$b"
}

reference=""
one=$(best "$cli")
cp "$work/p.pav" "$work/reference.pav"
reference=$work/reference.pav
echo "problem $problem, precision $eps, schedule $schedule, $(grep -c . "$reference") lines of .pav"
echo "| processes | paving s | wall s | speed-up | messages, bytes |"
echo "|---|---|---|---|---|"
echo "| one, no mpirun | ${one% *} | ${one#* } | 1 | |"
for k in "${counts[@]}"; do
  r=$(best mpirun --oversubscribe --bind-to "$bind" -np "$k" "$cli")
  stats=$(sed -n 's/^quarvane-cli: [0-9]* processes, \(.*\)$/\1/p' "$work/err.txt")
  echo "| $k | ${r% *} | ${r#* } | $(echo "scale=2; ${one% *} / ${r% *}" | bc) | ${stats:-none} |"
done
