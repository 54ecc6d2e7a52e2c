#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing kolmi need, and only the
# ones that are missing, so that a second run costs a fraction of a second.
# As root it installs them with apt-get; otherwise it prints the line to run and fails.
set -euo pipefail

# With --editor only the packages the editor and its icon file need (scripts/run.sh, the quick
# first start); else every package the build, the program, the tools and the tests need.
# One a line, with why.
editor_packages=(
  build-essential       # the C++20 compiler and make
  cmake                 # the build
  ninja-build           # the build tool CMake drives
  pkg-config            # finds SDL2
  libsdl2-dev           # the window, keyboard, mouse and sound back end
  libpng-dev            # screen snapshots of the headless back end, the desktop icon
  hershey-fonts-data    # the stroked font, converted at build time
  libcli11-dev          # the command lines of the editor and the tools
)
packages=(
  "${editor_packages[@]}"
  googletest            # the test framework
  libgtest-dev
  libgmock-dev
  libbenchmark-dev      # bench/
  xvfb                  # a display for the real-window smoke test
  xdotool               # X input and window requests for that test
  xauth
  libx11-dev            # the smoke test sends its window-close request with Xlib
  netpbm                # picture conversions of the tools
  strace                # ends the editor at each of its file calls in the storage tests
  nlohmann-json3-dev
  libsimdjson-dev       # kolmi-catalog reads JSON with it
  libxlsxwriter-dev     # kolmi-catalog writes workbooks (xlsx) with it
  libzip-dev            # and reads them from their zip container
  libexpat1-dev         # as a stream of XML
  libreoffice-calc-nogui  # the spreadsheet round trip of the kolmi-catalog tests
  git                   # the version control tests of kolmi-catalog's diff and merge drivers
  gnumeric              # its ssconvert, another spreadsheet of those tests
  python3-pandas        # pandas and openpyxl, the data programs of those tests, with Debian's
  python3-openpyxl      # own /usr/bin/python3
  desktop-file-utils    # desktop-file-validate, for the installed desktop entry
  appstream             # appstreamcli validate, for the installed metainfo
  man-db                # man and lexgrog, to render the manual pages as a user sees them
  dpkg-dev              # the Debian package: dpkg-shlibdeps finds its run-time dependencies
  file                  # ... and tells it the programs among the files
  lintian               # checks the Debian package
  clang                 # the fuzz targets (libFuzzer)
  libclang-rt-14-dev    # libFuzzer and the sanitizer run-times for clang
)

if [[ "${1:-}" == --editor ]]; then
  packages=("${editor_packages[@]}")
fi

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
  [[ "$status" == installed ]] || missing+=("$package")
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

if ((EUID == 0)); then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get -o DPkg::Lock::Timeout=900 update -q
  apt-get -o DPkg::Lock::Timeout=900 install -y -q --no-install-recommends "${missing[@]}"
else
  echo "setup: these packages are missing; install them with:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
