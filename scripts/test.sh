#!/usr/bin/env bash
# Sets up, then builds and runs every test twice: a normal build in build/ (where the benchmarks
# are built too, not run) and one with the address and undefined-behaviour sanitizers in
# build-asan/. When clang is there it also builds
# the fuzz targets in build-fuzz/ and runs each of them for a short, bounded time. Then it builds
# the Debian package in build-package/ and has lintian check it. Last it cross-builds the Windows
# programs and runs their suites under Wine, and builds the Windows benchmarks.
set -uo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)
fuzz_seconds=${KOLMI_FUZZ_SECONDS:-15}

"$root/scripts/setup.sh" || exit 1

summaries=()
failed=0
passed_total=0
failed_total=0

# Runs "$@" with its output shown; sets the caller's `status` to its exit status and `summary`
# to the last line of its output that matches the pattern $1 (empty when none does).
run_showing_summary() {
  local pattern=$1 log
  shift
  log=$(mktemp)
  "$@" 2>&1 | tee "$log"
  status=${PIPESTATUS[0]}
  summary=$(grep -E "$pattern" "$log" | tail -n 1)
  rm -f "$log"
}

# Configures, builds and tests one build folder; remembers ctest's closing summary line.
run_suite() {
  local folder=$1
  shift
  echo "=== $folder: configure and build"
  if ! cmake -S "$root" -B "$root/$folder" -G Ninja "$@" >/dev/null ||
     ! cmake --build "$root/$folder" -j "$jobs"; then
    summaries+=("$folder: the build failed")
    failed=1
    return
  fi
  echo "=== $folder: ctest"
  local status summary
  run_showing_summary 'tests passed, [0-9]+ tests failed out of [0-9]+' \
    ctest --test-dir "$root/$folder" --output-on-failure -j "$jobs"
  if [[ -z "$summary" ]]; then
    summaries+=("$folder: ctest ran no test")
    failed=1
    return
  fi
  summaries+=("$folder: $summary")
  local count_failed count_all
  count_failed=$(sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\1/' <<<"$summary")
  count_all=$(sed -E 's/.* tests failed out of ([0-9]+).*/\1/' <<<"$summary")
  passed_total=$((passed_total + count_all - count_failed))
  failed_total=$((failed_total + count_failed))
  ((status == 0)) || failed=1
}

# The benchmarks are not tests and are not run here, but they are built, so that none of them
# stops compiling unnoticed while the code under it changes.
build_benchmarks() {
  echo "=== build: the benchmarks (built, not run)"
  if cmake --build "$root/build" -j "$jobs" --target benchmarks; then
    summaries+=("benchmarks: built")
  else
    summaries+=("benchmarks: the build failed")
    failed=1
  fi
}

# Builds the fuzz targets and runs each for a bounded time over its corpus, when one exists.
run_fuzz() {
  if ! command -v clang++ >/dev/null; then
    summaries+=("fuzz: skipped, clang++ is not installed")
    return
  fi
  local folder=build-fuzz
  echo "=== $folder: configure and build"
  if ! CC=clang CXX=clang++ cmake -S "$root" -B "$root/$folder" -G Ninja -DKOLMI_FUZZ=ON \
         -DKOLMI_BENCH=OFF >/dev/null ||
     ! cmake --build "$root/$folder" -j "$jobs" --target fuzz_targets; then
    summaries+=("fuzz: the build failed")
    failed=1
    return
  fi
  local targets=()
  for target in "$root/$folder"/fuzz/*_fuzz; do
    [[ -x "$target" ]] && targets+=("$target")
  done
  if ((${#targets[@]} == 0)); then
    summaries+=("fuzz: no fuzz target yet")
    return
  fi
  local work
  work=$(mktemp -d)
  local pids=() names=()
  for target in "${targets[@]}"; do
    local name
    name=$(basename "$target")
    local seeds=()
    [[ -d "$root/fuzz/corpus/$name" ]] && seeds+=("$root/fuzz/corpus/$name")
    mkdir -p "$work/$name"
    # New inputs go to a scratch corpus, so the checked-in one only changes by hand.
    (cd "$work" && "$target" -max_total_time="$fuzz_seconds" -print_final_stats=0 \
        "$work/$name" "${seeds[@]}" >"$work/$name.log" 2>&1) &
    pids+=($!)
    names+=("$name")
  done
  local ok=0 bad=0
  for i in "${!pids[@]}"; do
    if wait "${pids[$i]}"; then
      ok=$((ok + 1))
    else
      bad=$((bad + 1))
      echo "=== fuzz target ${names[$i]} found a fault:"
      tail -n 60 "$work/${names[$i]}.log"
    fi
  done
  rm -rf "$work"
  summaries+=("fuzz: $ok targets clean, $bad found a fault (${fuzz_seconds} s each)")
  passed_total=$((passed_total + ok))
  failed_total=$((failed_total + bad))
  ((bad == 0)) || failed=1
}

# The Debian package, built as scripts/package.sh builds it; lintian's errors fail the run.
run_package() {
  echo "=== build-package: the Debian package and lintian"
  if "$root/scripts/package.sh"; then
    summaries+=("package: built, lintian reports no error")
    passed_total=$((passed_total + 1))
  else
    summaries+=("package: the build failed or lintian reported an error")
    failed_total=$((failed_total + 1))
    failed=1
  fi
}

# Cross-builds the Windows programs and runs their suites under Wine (scripts/test-windows.sh);
# it needs the Linux build of build/ to compare with.
run_windows() {
  local status summary
  run_showing_summary '^windows: [0-9]+ passed, [0-9]+ failed' "$root/scripts/test-windows.sh"
  if [[ -z "$summary" ]]; then
    summaries+=("windows: the suites did not run")
    failed=1
    return
  fi
  summaries+=("$summary")
  passed_total=$((passed_total + $(sed -E 's/windows: ([0-9]+) passed.*/\1/' <<<"$summary")))
  failed_total=$((failed_total + $(sed -E 's/.* ([0-9]+) failed.*/\1/' <<<"$summary")))
  ((status == 0)) || failed=1
}

# The Windows benchmarks, built the same way and not run (scripts/bench-windows.sh runs them).
build_windows_benchmarks() {
  echo "=== build-windows: the benchmarks (built, not run)"
  if "$root/scripts/bench-windows.sh" --build-only; then
    summaries+=("windows benchmarks: built")
  else
    summaries+=("windows benchmarks: the build failed")
    failed=1
  fi
}

run_suite build
build_benchmarks
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
run_suite build-asan -DKOLMI_SANITIZE=ON -DKOLMI_BENCH=OFF
unset LSAN_OPTIONS
run_fuzz
run_package
run_windows
build_windows_benchmarks

echo
echo "=== summary"
printf '%s\n' "${summaries[@]}"
echo "all: $passed_total passed, $failed_total failed"
exit "$failed"
