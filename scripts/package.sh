#!/usr/bin/env bash
# Builds the Debian package build-package/kolmi_VERSION_ARCH.deb: a release build for the /usr
# prefix, with Debian's hardening flags, without tests and benchmarks, packed by CPack; then
# lintian checks it and the script fails on any error lintian reports, and the editor unpacked
# from the package must start in an empty folder on the icon file the package installs.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
folder="$root/build-package"
jobs=$(nproc 2>/dev/null || echo 2)
((jobs > 8)) && jobs=8

"$root/scripts/setup.sh"
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)" \
  cmake -S "$root" -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DKOLMI_TESTS=OFF -DKOLMI_BENCH=OFF >/dev/null
cmake --build "$folder" -j "$jobs"
rm -f "$folder"/kolmi_*.deb
(cd "$folder" && cpack -G DEB >/dev/null)
package=$(ls "$folder"/kolmi_*.deb)
echo "package: $package"
lintian --fail-on error --info "$package"

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$package" "$unpacked/root"
mkdir "$unpacked/folder"
printf 'key alt+s\n' >"$unpacked/script.txt"
(cd "$unpacked/folder" &&
  KOLMI_BACKEND=headless KOLMI_SCRIPT="$unpacked/script.txt" "$unpacked/root/usr/bin/kolmi" \
    </dev/null >/dev/null)
[[ -e "$unpacked/folder/CD_D01.dat" && ! -e "$unpacked/folder/Kolmi2.IMG" ]]
echo "package: the unpacked editor runs on its installed icon file"
