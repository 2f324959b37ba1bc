#!/usr/bin/env bash
# Sets everything up, then runs the main job: with no argument and a display, the window;
# otherwise the command-line runner on the problem file given (default: an example).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh release

gui=build/release/src/app/quarvane
cli=build/release/src/cli/quarvane-cli
if [ $# -eq 0 ] && [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x "$gui" ]; then
  exec "$gui"
fi
if [ -x "$cli" ]; then
  exec "$cli" "${@:-Examples/circle_line.csp}"
fi
echo "Quarvane $(sed -n 's/^project(Quarvane VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
