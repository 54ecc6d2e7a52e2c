#!/usr/bin/env bash
# Builds and runs every benchmark in build/bench/. The window benchmarks need an X display:
# without DISPLAY a private Xvfb is started for the run (the figures are then those of a
# desktop without a GPU).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DKOLMI_BENCH=ON >/dev/null
cmake --build "$root/build" --target benchmarks kolmi

xvfb_pid=
cleanup() { [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true; }
trap cleanup EXIT
if [[ -z "${DISPLAY:-}" ]]; then
  exec {display_fd}<> <(:)
  Xvfb -displayfd "$display_fd" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  read -r -u "$display_fd" display_number
  export DISPLAY=":$display_number"
  echo "bench: started Xvfb on $DISPLAY"
fi

status=0
for program in "$root"/build/bench/*_bench; do
  [[ -x "$program" ]] || continue
  echo "=== $(basename "$program")"
  "$program" "$@" || status=1
done
exit "$status"
