#!/usr/bin/env bash
# Builds the Windows benchmarks (scripts/build-windows.sh --bench) and runs them under Wine. A
# Windows program cannot start an X server, so this script gives each window benchmark the
# desktops scripts/bench.sh's Linux benchmarks start for themselves: an Xvfb of 1280 x 1024 (the
# window at scale 2), then one of 3840 x 2160 (scale 4), each with a Wine of its own, since Wine
# learns the desktop's size when it starts. A window benchmark skips, naming the size it needs,
# the cases of the other desktop; the others run once, on the first.
#
#   scripts/bench-windows.sh [BENCHMARK OPTIONS]    e.g. --benchmark_filter=idle
#   scripts/bench-windows.sh --build-only           builds them and runs nothing (the test command)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=${KOLMI_WINDOWS_DIR:-$root/build-windows}
if [[ "${1:-}" == --build-only ]]; then
  exec "$root/scripts/build-windows.sh" --bench
fi
"$root/scripts/build-windows.sh" --bench >/dev/null
export WINEPREFIX=$out/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

# The benchmarks that open the editor's window; they depend on the desktop's size.
window_benchmarks=" idle_cpu_bench key_latency_bench present_bench "

xvfb_pid=
stop_desktop() {
  wineserver -k 2>/dev/null || true
  if [[ -n "$xvfb_pid" ]]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=
  fi
}
trap stop_desktop EXIT

# An Xvfb of screen $1 on a display it chooses itself, named in DISPLAY once it accepts clients.
start_desktop() {
  local report
  report=$(mktemp -u)
  mkfifo "$report"
  Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp 3>"$report" >/dev/null 2>&1 &
  xvfb_pid=$!
  local number
  read -r number <"$report"
  rm -f "$report"
  export DISPLAY=:$number
}

status=0
first=yes
for screen in 1280x1024x24 3840x2160x24; do
  start_desktop "$screen"
  for program in "$out"/build/bench/*_bench.exe; do
    name=$(basename "$program" .exe)
    [[ "$first" == yes || "$window_benchmarks" == *" $name "* ]] || continue
    echo "=== $name on a desktop of ${screen%x*}"
    wine "$program" "$@" || status=1
  done
  stop_desktop
  first=no
done
exit "$status"
