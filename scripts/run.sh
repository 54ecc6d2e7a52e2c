#!/usr/bin/env bash
# Sets up, builds the editor and its icon file (nothing else: no tests, tools or benchmarks) and
# starts it on a working folder: the one named on the command line, or catalogs/ in the checkout.
# Options for the editor follow the folder (scripts/run.sh catalogs --scale 2).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
folder=${1:-"$root/catalogs"}
shift || true

"$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build" -G Ninja >/dev/null
cmake --build "$root/build" --target kolmi icon_file

# The editor reads the icon file that the build put beside it when the folder has none.
mkdir -p "$folder"
exec "$root/build/kolmi" "$@" "$folder"
