#!/usr/bin/env bash
# Remakes the README's pictures of the window, docs/window-paving.png, window-bars.png and
# window-explain.png, with the program itself: quarvane-pictures opens the window on Qt's
# offscreen platform (no display needed), runs the examples ring2 (Run > Pave, 2-D view),
# broyden_banded_10 (1-D view) and robot_arm (Run > Explain), and saves what the window shows.
# With a folder as argument, the pictures go there instead of docs/.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh release
folder=${1:-docs}
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} build/release/tests/install/quarvane-pictures "$folder" Examples
for f in "$folder"/window-paving.png "$folder"/window-bars.png "$folder"/window-explain.png; do
  echo "pictures: $f ($(stat -c %s "$f") bytes)"
done
