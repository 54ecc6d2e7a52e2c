#!/usr/bin/env bash
# Sets up and builds only what the editor needs (the program and its icon file: no tests, tools
# or benchmarks, and only their packages) in build-editor/, then starts it on a working folder:
# the one named on the command line, or catalogs/ in the checkout. Options for the editor follow
# the folder (scripts/run.sh catalogs --scale 2).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
folder=${1:-"$root/catalogs"}
shift || true

"$root/scripts/setup.sh" --editor
cmake -S "$root" -B "$root/build-editor" -G Ninja -DKOLMI_EDITOR_ONLY=ON >/dev/null
cmake --build "$root/build-editor" --target kolmi icon_file

# The editor reads the icon file that the build put beside it when the folder has none.
mkdir -p "$folder"
exec "$root/build-editor/kolmi" "$@" "$folder"
