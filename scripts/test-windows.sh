#!/usr/bin/env bash
# The Windows suites, run under Wine with a private prefix: the unit suite of the Windows build,
# the headless program on a script compared byte for byte (catalog, farewell) and pixel for pixel
# (snapshots) with the Linux build's run, kolmi-catalog.exe's export and import round trips, the
# programs on folders named in several scripts, the real window of kolmi.exe on Xvfb, typed
# into with X key events and left with Alt+S, and closed with Alt+F4, the programs' subsystems,
# the message box of a fatal failure, and the zip's files against its README.
#
# Needs the Linux build in build/ (scripts/test.sh makes it first). Prints one line
# "windows: N passed, M failed" at its end and exits non-zero when anything failed.
set -uo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=${KOLMI_WINDOWS_DIR:-$root/build-windows}
build=$out/build
linux=$root/build
jobs=$(($(nproc 2>/dev/null || echo 2) > 8 ? 8 : $(nproc 2>/dev/null || echo 2)))

if ! "$root/scripts/build-windows.sh" --tests; then
  echo "windows: 0 passed, 1 failed (the Windows build failed)"
  exit 1
fi
export WINEPREFIX=$out/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

work=$(mktemp -d)
xvfb_pid=
cleanup() {
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null
  wineserver -k 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

passed=0
failed=0
check() {
  local what=$1
  shift
  if "$@"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "=== windows: FAILED: $what"
  fi
}

# --- The unit suite ---------------------------------------------------------------------------
unit_suite() {
  echo "=== windows: the unit suite under Wine"
  echo "Test programs the Windows build leaves out, each needing what only Linux has:"
  sed 's/^/  /' "$build/linux_only_tests.txt"
  # Wine's server and its services start here, tied to no pipe of ctest's: a service that a test
  # started would keep that test's output open, and ctest would wait for it to the end.
  wineserver -k 2>/dev/null
  wineserver -w 2>/dev/null
  wineserver -p </dev/null >/dev/null 2>&1
  DISPLAY= wine cmd /c exit </dev/null >/dev/null 2>&1
  # Without a display Wine's programs never try to open one; the tests that need one say so.
  local status=0
  DISPLAY= ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 600 || status=1
  echo "Tests skipped under Windows, with their reasons:"
  awk '/^[0-9]+\/[0-9]+ Testing: / { name = $3 }
       /: Skipped$/ { getline reason; print "  " name ": " reason }' \
    "$build/Testing/Temporary/LastTest.log"
  wineserver -k 2>/dev/null
  return "$status"
}

# --- The headless program against the Linux build ---------------------------------------------
readonly SCRIPT='text Bloques
key enter
key alt+a
text Cueva
key escape
snapshot one.png
key alt+w
text Paint
key enter
key alt+e
text Para pintar
key escape
snapshot two.png
key alt+s
'

# Runs `program` headless on SCRIPT in the new folder $1.
run_headless_in() {
  local folder=$1
  shift
  mkdir -p "$folder"
  cp "$linux/Kolmi2.IMG" "$folder/"
  printf '%s' "$SCRIPT" >"$folder/script.txt"
  (cd "$folder" && KOLMI_BACKEND=headless KOLMI_SCRIPT=script.txt "$@" >farewell.txt 2>errors.txt)
}

same_pixels() {
  cmp -s <(pngtopnm "$1" 2>/dev/null) <(pngtopnm "$2" 2>/dev/null) && [[ -s "$1" ]]
}

headless_matches_linux() {
  echo "=== windows: the headless program against the Linux build"
  run_headless_in "$work/linux" "$linux/kolmi" || return 1
  DISPLAY= run_headless_in "$work/windows" wine "$build/kolmi.exe" || return 1
  local file ok=0
  for file in CD_D01.dat CD_W01.dat farewell.txt; do
    if ! cmp "$work/linux/$file" "$work/windows/$file"; then ok=1; fi
  done
  for file in one.png two.png; do
    same_pixels "$work/linux/$file" "$work/windows/$file" || { echo "$file: pixels differ"; ok=1; }
  done
  return "$ok"
}

# --- kolmi-catalog.exe ------------------------------------------------------------------------
catalog_round_trips() {
  echo "=== windows: kolmi-catalog.exe export and import"
  local folder=$work/tool ok=0 format
  mkdir -p "$folder"
  cp "$work/linux/CD_D01.dat" "$folder/"
  for format in csv json; do
    "$linux/kolmi-catalog" export "$folder/CD_D01.dat" --format "$format" --raw >"$folder/linux.$format"
    (cd "$folder" && DISPLAY= wine "$build/kolmi-catalog.exe" export CD_D01.dat --format "$format" --raw \
       >"windows.$format") || ok=1
    cmp "$folder/linux.$format" "$folder/windows.$format" || ok=1
    mkdir -p "$folder/back_$format"
    (cd "$folder" && DISPLAY= wine "$build/kolmi-catalog.exe" import "back_$format/CD_D01.dat" \
       --from "windows.$format") || ok=1
    cmp "$folder/CD_D01.dat" "$folder/back_$format/CD_D01.dat" || ok=1
  done
  return "$ok"
}

# --- Folders named in any script -------------------------------------------------------------
# The programs unpacked in a folder whose name Windows' old code pages lack, run from another:
# the editor finds the icon file beside itself and writes its catalog, and the tool reads it and
# writes a workbook, every name given on the command line.
named_folders() {
  echo "=== windows: folders named in any script"
  local programs="$work/José Ω/kolmi" catalogs="$work/Catálogos Ωμέγα" ok=0
  mkdir -p "$programs" "$catalogs"
  cp "$build/kolmi.exe" "$build/kolmi-catalog.exe" "$linux/Kolmi2.IMG" "$programs/"
  printf 'text Bloques\nkey enter\nkey alt+s\n' >"$catalogs/script.txt"
  (cd "$catalogs" && DISPLAY= KOLMI_BACKEND=headless KOLMI_SCRIPT=script.txt \
     wine "$programs/kolmi.exe" >/dev/null 2>errors.txt) || { cat "$catalogs/errors.txt"; ok=1; }
  [[ -f "$catalogs/CD_D01.dat" ]] || { echo "the editor wrote no catalog"; return 1; }
  (cd "$work" && DISPLAY= wine "$programs/kolmi-catalog.exe" list "Catálogos Ωμέγα/CD_D01.dat" \
     >listed.txt) || ok=1
  grep -q Bloques "$work/listed.txt" || { echo "the tool did not list the record"; ok=1; }
  (cd "$work" && DISPLAY= wine "$programs/kolmi-catalog.exe" export "Catálogos Ωμέγα/CD_D01.dat" \
     --format xlsx --raw >"$catalogs/libro.xlsx") || ok=1
  mkdir -p "$catalogs/copia ñ"
  (cd "$work" && DISPLAY= wine "$programs/kolmi-catalog.exe" import \
     "Catálogos Ωμέγα/copia ñ/CD_D01.dat" --from "Catálogos Ωμέγα/libro.xlsx") || ok=1
  cmp "$catalogs/CD_D01.dat" "$catalogs/copia ñ/CD_D01.dat" || ok=1
  return "$ok"
}

# --- The real window --------------------------------------------------------------------------
start_xvfb() {
  local display_file=$work/display
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
  xvfb_pid=$!
  local tries
  for tries in $(seq 100); do
    [[ -s "$display_file" ]] && break
    sleep 0.1
  done
  [[ -s "$display_file" ]] || return 1
  export DISPLAY=":$(head -n 1 "$display_file")"
}

# Runs "$@" every tenth of a second until it succeeds, for at most $1 seconds.
wait_for() {
  local tenths=$(($1 * 10)) tried
  shift
  for tried in $(seq "$tenths"); do
    "$@" && return 0
    sleep 0.1
  done
  "$@"
}

# Starts kolmi.exe's window in the new folder $1 and waits until the editor has opened its
# catalog, which it does once Wine has started it and the screen has faded in; the window then
# has the keyboard. Sets `kolmi` (its process) and `window`.
open_window_in() {
  local folder=$1
  mkdir -p "$folder"
  cp "$linux/Kolmi2.IMG" "$folder/"
  (cd "$folder" && exec wine "$build/kolmi.exe" >farewell.txt 2>errors.txt) &
  kolmi=$!
  # The title names the folder after the program's name.
  window=$(timeout 60 xdotool search --sync --name '^kolmi' 2>/dev/null | head -n 1)
  if [[ -z "$window" ]] || ! wait_for 60 test -s "$folder/CD_D01.dat"; then
    echo "kolmi.exe's window did not open on its catalog"
    cat "$folder/errors.txt"
    kill "$kolmi" 2>/dev/null
    return 1
  fi
  # Without a window manager the keyboard's focus is given to the window directly.
  xdotool windowfocus --sync "$window"
}

# kolmi.exe, started in folder $1, ends after $2 in order: exit code 0 and its farewell.
ends_in_order() {
  local folder=$1 after=$2 status=0
  if ! wait_for 30 eval '! kill -0 "$kolmi" 2>/dev/null'; then
    echo "kolmi.exe did not end after $after"
    kill "$kolmi" 2>/dev/null
    return 1
  fi
  wait "$kolmi" || status=$?
  ((status == 0)) || { echo "kolmi.exe ended with $status after $after"; cat "$folder/errors.txt"; return 1; }
  grep -q "Gracias por utilizar mi Software" "$folder/farewell.txt" ||
    { echo "no farewell after $after"; return 1; }
}

real_window() {
  echo "=== windows: kolmi.exe's window on Xvfb"
  start_xvfb || { echo "Xvfb did not start"; return 1; }
  # Wine's server keeps the display its first program met (none, for the runs above).
  wineserver -k 2>/dev/null
  wineserver -w 2>/dev/null
  local folder=$work/window
  open_window_in "$folder" || return 1
  xdotool type --delay 80 "Bloques"
  xdotool key Return
  # An edit that ends drops the keys already waiting: the name reaches the disk first.
  wait_for 20 grep -q Bloques "$folder/CD_D01.dat" || echo "the name did not reach the catalog"
  xdotool keydown alt key s keyup alt
  ends_in_order "$folder" "Alt+S" || return 1
  # The same keys in the Linux build's headless program give the bytes to expect.
  mkdir -p "$work/window-linux"
  cp "$linux/Kolmi2.IMG" "$work/window-linux/"
  printf 'text Bloques\nkey enter\nkey alt+s\n' >"$work/window-linux/script.txt"
  (cd "$work/window-linux" && KOLMI_BACKEND=headless KOLMI_SCRIPT=script.txt "$linux/kolmi" >/dev/null)
  cmp "$work/window-linux/CD_D01.dat" "$folder/CD_D01.dat"
}

# Closing the window, as Windows closes it with Alt+F4, ends the editor as its exit button does.
window_close() {
  echo "=== windows: closing kolmi.exe's window"
  [[ -n "$xvfb_pid" ]] || start_xvfb || { echo "Xvfb did not start"; return 1; }
  local folder=$work/window-close
  open_window_in "$folder" || return 1
  xdotool key alt+F4
  ends_in_order "$folder" "Alt+F4"
}

# --- What kind of program each is -----------------------------------------------------------
# The editor is a program of the desktop, which opens no console of its own (the GUI subsystem);
# the tools are console programs.
subsystems() {
  echo "=== windows: the programs' subsystems"
  local program expected found ok=0
  for program in kolmi:GUI kolmi-catalog:CUI kolmi-layout:CUI; do
    expected="(Windows ${program#*:})"
    found=$(x86_64-w64-mingw32-objdump -p "$build/${program%%:*}.exe" |
      sed -n 's/^Subsystem[[:space:]]*[0-9]*[[:space:]]*//p')
    [[ "$found" == "$expected" ]] || { echo "${program%%:*}.exe: $found, not $expected"; ok=1; }
  done
  return "$ok"
}

# kolmi.exe alone, without an icon file beside it or in its folder: the failure's text is shown
# in a message box titled kolmi, over the dark window, and the program waits for its OK, then
# ends with exit code 1, the failure line on standard error and the text on standard output.
missing_icon_file_box() {
  echo "=== windows: kolmi.exe's message box for a missing icon file"
  [[ -n "$xvfb_pid" ]] || start_xvfb || { echo "Xvfb did not start"; return 1; }
  local folder="$work/sin iconos" box status=0
  mkdir -p "$folder/programa"
  cp "$build/kolmi.exe" "$folder/programa/"
  (cd "$folder" && exec wine programa/kolmi.exe >said.txt 2>errors.txt) &
  kolmi=$!
  box=$(timeout 60 xdotool search --sync --name '^kolmi$' 2>/dev/null | head -n 1)
  if [[ -z "$box" ]]; then
    echo "no message box titled kolmi appeared"
    cat "$folder/errors.txt"
    kill "$kolmi" 2>/dev/null
    return 1
  fi
  xdotool windowfocus --sync "$box"
  xdotool key Return
  if ! wait_for 30 eval '! kill -0 "$kolmi" 2>/dev/null'; then
    echo "kolmi.exe did not end after the box's OK"
    kill "$kolmi" 2>/dev/null
    return 1
  fi
  wait "$kolmi" || status=$?
  ((status == 1)) || { echo "kolmi.exe ended with $status after the box's OK"; return 1; }
  grep -q "^kolmi: Kolmi2.IMG: No such file or directory" "$folder/errors.txt" ||
    { echo "no failure line:"; cat "$folder/errors.txt"; return 1; }
  grep -q "No se encontró el archivo de iconos" "$folder/said.txt" ||
    { echo "no failure text:"; cat "$folder/said.txt"; return 1; }
}

# --- The zip -------------------------------------------------------------------------------
# The zip as a Windows user unpacks it: what its README.txt lists as the folder's contents is
# what lies at its top, no more and no less, and every C:\kolmi\ path it names is in it.
zip_matches_its_readme() {
  echo "=== windows: the zip against its README.txt"
  local zip=$out/dist/kolmi-windows-x64.zip ok=0 path
  unzip -Z1 "$zip" | sed 's|/.*|\\|' | sort -u >"$work/zip-top.txt"
  unzip -p "$zip" README.txt | tr -d '\r' >"$work/README.txt"
  sed -n '/^What is in this folder$/,/^[A-Z][a-z]/s/^  \([^ ]*\)  .*/\1/p' "$work/README.txt" |
    sort -u >"$work/readme-top.txt"
  if ! diff -u "$work/readme-top.txt" "$work/zip-top.txt"; then
    echo "the README's list (-) and the zip's top (+) differ"
    ok=1
  fi
  unzip -Z1 "$zip" | tr '/' '\\' >"$work/zip-files.txt"
  while read -r path; do
    grep -qxF "$path" "$work/zip-files.txt" || { echo "not in the zip: C:\\kolmi\\$path"; ok=1; }
  done < <(grep -o 'C:\\kolmi\\[^ ,"]*' "$work/README.txt" | sed 's/^C:\\kolmi\\//; s/[.,]$//' |
    sort -u)
  return "$ok"
}

started=$(date +%s)
check "the unit suite under Wine" unit_suite
check "the headless program, byte for byte and pixel for pixel" headless_matches_linux
check "kolmi-catalog.exe's round trips" catalog_round_trips
check "folders named in any script" named_folders
check "kolmi.exe's real window" real_window
check "closing kolmi.exe's window" window_close
check "the programs' subsystems" subsystems
check "kolmi.exe's message box for a missing icon file" missing_icon_file_box
check "the zip against its README.txt" zip_matches_its_readme
echo "=== windows: the Windows suites took $(($(date +%s) - started)) s after the build"
echo "windows: $passed passed, $failed failed"
((failed == 0))
