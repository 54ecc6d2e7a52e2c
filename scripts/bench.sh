#!/usr/bin/env bash
# Builds and runs every benchmark in build/bench/. The window benchmarks start private X servers
# of their own (Xvfb: desktops without a GPU, of 1280 x 1024 for the window at scale 2 and of
# 3840 x 2160 for scale 4), so their figures do not depend on the desktop they run from.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DKOLMI_BENCH=ON >/dev/null
cmake --build "$root/build" --target benchmarks kolmi

status=0
for program in "$root"/build/bench/*_bench; do
  [[ -x "$program" ]] || continue
  echo "=== $(basename "$program")"
  "$program" "$@" || status=1
done
exit "$status"
