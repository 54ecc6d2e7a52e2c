#!/usr/bin/env bash
# Sets up, builds and starts the editor in a working folder: the one named on the command line,
# or catalogs/ in the checkout. The editor reads and writes its catalogs and reads its icon file
# in the folder it runs in; the icon file is put there when it is missing.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
folder=${1:-"$root/catalogs"}

"$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build" -G Ninja >/dev/null
cmake --build "$root/build"

mkdir -p "$folder"
icon_file="$root/build/Kolmi2.IMG"
if [[ ! -e "$folder/Kolmi2.IMG" ]]; then
  if [[ -e "$icon_file" ]]; then
    cp "$icon_file" "$folder/Kolmi2.IMG"
  else
    echo "run: the build made no icon file yet ($icon_file); starting without it" >&2
  fi
fi

cd "$folder"
exec "$root/build/kolmi"
