#!/usr/bin/env bash
# Cross-builds the Windows programs on Debian 12 and packs build-windows/dist/kolmi-windows-x64.zip.
#
# It installs what is missing (the MinGW-w64 compilers, Wine, zip, the source-package tools),
# builds the libraries from Debian's own source packages into build-windows/deps/ (SDL2 of the
# very version the Linux build uses, zlib, libpng, expat, libzip, libxlsxwriter and simdjson;
# Google Benchmark and GoogleTest when the benchmarks or the tests are asked for), then builds
# kolmi.exe, kolmi-catalog.exe and kolmi-layout.exe, statically linked, in build-windows/build/.
# Each library is built once and kept, keyed by its version, so a second run only rebuilds the
# programs.
#
#   scripts/build-windows.sh            the programs and the zip
#   scripts/build-windows.sh --bench    also the benchmarks that exist for Windows
#   scripts/build-windows.sh --tests    also the unit suite's test programs (and GoogleTest)
set -euo pipefail
shopt -s inherit_errexit

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=${KOLMI_WINDOWS_DIR:-$root/build-windows}
deps=$out/deps
prefix=$deps/prefix
host=x86_64-w64-mingw32
jobs=$(($(nproc 2>/dev/null || echo 2) > 8 ? 8 : $(nproc 2>/dev/null || echo 2)))
toolchain=$root/cmake/toolchains/mingw-w64-x86_64.cmake
with_bench=OFF
with_tests=OFF
for option in "$@"; do
  case "$option" in
    --bench) with_bench=ON ;;
    --tests) with_tests=ON ;;
    *)
      echo "build-windows: unknown option $option (--bench, --tests)" >&2
      exit 2
      ;;
  esac
done

say() { echo "build-windows: $*"; }

# --- What the machine needs -------------------------------------------------------------------
packages=(
  g++-mingw-w64-x86-64-posix   # the cross compilers, with the posix threads std::thread needs
  gcc-mingw-w64-x86-64-posix
  wine                         # runs the build's own tools, the tests and the benchmarks
  wine64
  zip                          # the package
  unzip                        # its test reads the package's list of files
  dpkg-dev                     # apt-get source unpacks and patches source packages with it
  autoconf                     # expat's own build, as Debian builds it
  automake
  libtool
  make
)

install_missing_packages() {
  "$root/scripts/setup.sh"
  local missing=()
  for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
    [[ "$status" == installed ]] || missing+=("$package")
  done
  ((${#missing[@]} == 0)) && return
  if ((EUID != 0)); then
    echo "build-windows: these packages are missing; install them with:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
  say "installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get -o DPkg::Lock::Timeout=900 update -q
  apt-get -o DPkg::Lock::Timeout=900 install -y -q --no-install-recommends "${missing[@]}"
}

# apt-get source needs deb-src entries. The machine's own deb entries are repeated as deb-src
# entries in a source list of the build's own, with its own package lists and cache, so the
# sources come from the servers the binary packages come from and the system's lists are left
# as they are. Every apt call that asks for sources passes these options.
apt_sources=()
enable_source_packages() {
  local private=$deps/apt
  apt_sources=(-o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$private/sources"
    -o "Dir::State::Lists=$private/lists" -o "Dir::Cache=$private/cache")
  mkdir -p "$private/sources" "$private/lists/partial" "$private/cache/archives/partial"
  local list=$private/sources/deb-src.list sources=$private/sources/deb-src.sources file
  : >"$list"
  : >"$sources"
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [[ -f "$file" ]] || continue
    sed -nE 's/^[[:space:]]*deb[[:space:]]+/deb-src /p' "$file" >>"$list"
  done
  for file in /etc/apt/sources.list.d/*.sources; do
    [[ -f "$file" ]] || continue
    # Every stanza whose types name deb, with deb-src for its types and the rest as it stands.
    awk 'BEGIN { RS = ""; FS = "\n" }
         {
           types = ""
           for (i = 1; i <= NF; i++) if ($i ~ /^Types:/) types = $i " "
           if (types !~ /[[:space:]]deb[[:space:]]/) next
           for (i = 1; i <= NF; i++) print ($i ~ /^Types:/ ? "Types: deb-src" : $i)
           print ""
         }' "$file" >>"$sources"
  done
  # Fresh lists at every run: a mirror keeps only the newest security update's files.
  say "reading the source package lists of the configured servers (into $private)"
  fresh_log apt-sources
  logged apt-sources apt-get "${apt_sources[@]}" update
}

# --- The libraries ------------------------------------------------------------------------------
# The versions of source package $1 worth building, best first: the one the installed binary
# package $2 was built from, so both systems run the same library, then the others the sources
# offer, newest first (a mirror may lack the newest security update's files).
source_candidates() {
  local installed offered
  installed=$(dpkg-query -W -f='${source:Version}' "$2")
  offered=$(apt-cache "${apt_sources[@]}" showsrc "$1" | sed -n 's/^Version: //p' | sort -Vru)
  grep -qxF "$installed" <<<"$offered" && echo "$installed"
  grep -vxF "$installed" <<<"$offered" || true
}

# Unpacks Debian's source package $1 (of the version the installed binary package $2 comes
# from, else the best one that can be fetched; only that one with $3 = exact) into deps/src,
# once, and prints its folder, whose name carries the version.
fetch_source() {
  local package=$1 binary=$2 exact=${3:-}
  local version folder
  if [[ -n "$exact" ]]; then
    version=$(dpkg-query -W -f='${source:Version}' "$binary")
    folder=$deps/src/$package-${version#*:}
    [[ -d "$folder" ]] && echo "$folder" && return
    fetch_version "$package" "$version" && return
    echo "build-windows: cannot fetch the source of $package $version, which $binary comes from" >&2
    return 1
  fi
  while read -r version; do
    folder=$deps/src/$package-${version#*:}
    [[ -d "$folder" ]] && echo "$folder" && return
  done < <(source_candidates "$package" "$binary")
  while read -r version; do
    fetch_version "$package" "$version" && return
  done < <(source_candidates "$package" "$binary")
  echo "build-windows: cannot fetch any source of $package" >&2
  return 1
}

fetch_version() {
  local package=$1 version=$2
  local folder=$deps/src/$package-${version#*:}
  local scratch
  scratch=$(mktemp -d "$deps/src/.fetch.XXXXXX")
  chmod 755 "$scratch"  # apt's download user writes there when it may
  if ! (cd "$scratch" && apt-get "${apt_sources[@]}" source -q "$package=$version" >&2); then
    rm -rf "$scratch"
    return 1
  fi
  mv "$(find "$scratch" -mindepth 1 -maxdepth 1 -type d | head -n 1)" "$folder"
  rm -rf "$scratch"
  echo "$folder"
}

built() { [[ -f "$deps/stamps/$1" ]]; }
mark_built() { touch "$deps/stamps/$1"; }

# logged NAME COMMAND...: runs the command with its output added to the log deps/logs/NAME.log.
# When it fails the script ends, naming NAME, showing the log's last lines and where it is.
logged() {
  local name=$1
  shift
  local log=$deps/logs/$name.log
  "$@" >>"$log" 2>&1 && return
  echo "build-windows: $name failed; the last lines of its output:" >&2
  tail -n 30 "$log" | sed 's/^/  /' >&2
  echo "build-windows: the whole output is in $log" >&2
  exit 1
}
fresh_log() { : >"$deps/logs/$1.log"; }

# cmake_cross NAME SOURCE BUILD [CMAKE OPTION...]: configures, builds and installs a CMake project
# for Windows, into the prefix, with its output in the log NAME.
cmake_cross() {
  local name=$1 source=$2 build=$3
  shift 3
  logged "$name" cmake -S "$source" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DKOLMI_WINDOWS_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DBUILD_SHARED_LIBS=OFF "$@"
  logged "$name" cmake --build "$build" -j "$jobs"
  logged "$name" cmake --install "$build"
}

# build_library [--exact] PACKAGE BINARY LICENCE [CMAKE OPTION...]
# Builds Debian's source package PACKAGE (of the version the installed binary package BINARY comes
# from; with --exact only that one) once, in a build folder named with its version, with the
# CMake project of its source tree. LICENCE is FILE=NAME: the source tree's
# licence file, copied as licences/NAME.txt for the zip; "none" for a library only the test and
# benchmark programs link, which never ship. @UPSTREAM@ in an option is the upstream version,
# which a source tree without its git history cannot tell.
build_library() {
  local exact=
  if [[ "$1" == --exact ]]; then
    exact=exact
    shift
  fi
  local package=$1 binary=$2 licence=$3
  shift 3
  local source name
  source=$(fetch_source "$package" "$binary" "$exact")
  name=$(basename "$source")
  built "$name" && return
  say "building $name from its Debian source"
  local upstream=${name#"$package"-}
  upstream=${upstream%-*}
  fresh_log "$name"
  cmake_cross "$name" "$source" "$deps/build/$name" "${@//@UPSTREAM@/$upstream}"
  if [[ "$licence" != none ]]; then
    mkdir -p "$prefix/licences"
    cp "$source/${licence%%=*}" "$prefix/licences/${licence#*=}.txt"
  fi
  mark_built "$name"
}

build_zlib() {
  local source name
  source=$(fetch_source zlib zlib1g-dev)
  name=$(basename "$source")
  built "$name" && return
  say "building $name from its Debian source"
  # The library's own sources, compiled as its makefile does for a static library.
  local objects=() part
  mkdir -p "$deps/build/zlib"
  fresh_log "$name"
  for part in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate \
      inftrees trees uncompr zutil; do
    logged "$name" "$host-gcc-posix" -O2 -D_LARGEFILE64_SOURCE=1 -c "$source/$part.c" \
      -o "$deps/build/zlib/$part.o"
    objects+=("$deps/build/zlib/$part.o")
  done
  rm -f "$prefix/lib/libz.a"
  logged "$name" "$host-ar" rcs "$prefix/lib/libz.a" "${objects[@]}"
  cp "$source/zlib.h" "$source/zconf.h" "$prefix/include/"
  cp "$source/LICENSE" "$prefix/licences/zlib.txt"
  # For the libraries that ask pkg-config for zlib.
  mkdir -p "$prefix/lib/pkgconfig"
  printf 'prefix=%s\nName: zlib\nDescription: zlib\nVersion: %s\nLibs: -L${prefix}/lib -lz\nCflags: -I${prefix}/include\n' \
    "$prefix" "$(sed -n 's/^#define ZLIB_VERSION "\(.*\)"/\1/p' "$source/zlib.h")" >"$prefix/lib/pkgconfig/zlib.pc"
  mark_built "$name"
}

# expat as Debian's rules build it: its own autotools build, with document types and general
# entities on (-DXML_GE=1, as Debian adds it). Its CMake build is no build Debian makes, and a
# security update's sources need not build that way. The workbook reader refuses a document type
# by its own code, whatever the library would accept.
build_expat() {
  local source name
  source=$(fetch_source expat libexpat1-dev)
  name=$(basename "$source")
  built "$name" && return
  say "building $name from its Debian source, as Debian builds it"
  local build=$deps/build/$name
  rm -rf "$build"
  mkdir -p "$build/objects"
  cp -r "$source/expat" "$build/source"  # buildconf writes into the tree it makes
  fresh_log "$name"
  logged "$name" env -C "$build/source" ./buildconf.sh
  logged "$name" env -C "$build/objects" CFLAGS="-O2 -Wall -DXML_GE=1" "$build/source/configure" \
    --host="$host" CC="$host-gcc-posix" --prefix="$prefix" --disable-shared --enable-static \
    --without-docbook --without-xmlwf --without-examples --without-tests
  logged "$name" make -C "$build/objects" -j "$jobs"
  logged "$name" make -C "$build/objects" install
  cp "$source/COPYING" "$prefix/licences/expat.txt"
  mark_built "$name"
}

# The header-only libraries are the same files on both systems: the installed Debian headers
# and their CMake package files, copied where the cross build looks. nlohmann-json is the tests'
# alone, so no licence of it ships.
copy_header_libraries() {
  built header-libraries && return
  mkdir -p "$prefix/include" "$prefix/share/cmake" "$prefix/licences"
  cp -r /usr/include/nlohmann /usr/include/CLI "$prefix/include/"
  cp -r /usr/share/cmake/nlohmann_json /usr/share/cmake/CLI11 "$prefix/share/cmake/"
  cp /usr/share/doc/libcli11-dev/copyright "$prefix/licences/CLI11.txt"
  mark_built header-libraries
}

# A Wine of the build's own, made once, runs the build's tools quietly: no Mono or Gecko
# installer, no messages about 32-bit Wine or a missing display.
prepare_wine() {
  export WINEPREFIX=$out/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  [[ -f "$WINEPREFIX/system.reg" ]] && return
  say "making the Wine prefix $WINEPREFIX"
  DISPLAY= wineboot --init >/dev/null 2>&1
  wineserver --wait
}

# --- The programs and the package -----------------------------------------------------------------
build_programs() {
  say "building the programs in $out/build"
  cmake -S "$root" -B "$out/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DKOLMI_WINDOWS_PREFIX="$prefix" -DKOLMI_TESTS="$with_tests" -DKOLMI_BENCH="$with_bench" \
    >/dev/null
  cmake --build "$out/build" -j "$jobs"
  if [[ "$with_bench" == ON ]]; then
    cmake --build "$out/build" -j "$jobs" --target benchmarks
  fi
}

# The programs may import system DLLs only: a plain Windows 10 or 11 has no other.
check_imports() {
  local program dll bad=0
  for program in "$@"; do
    while read -r dll; do
      case "${dll,,}" in
        kernel32.dll | user32.dll | gdi32.dll | winmm.dll | imm32.dll | ole32.dll | oleaut32.dll | \
          version.dll | advapi32.dll | setupapi.dll | shell32.dll | msvcrt.dll | shlwapi.dll | \
          api-ms-win-*) ;;
        *)
          echo "build-windows: $(basename "$program") needs $dll, which Windows does not ship" >&2
          bad=1
          ;;
      esac
    done < <("$host-objdump" -p "$program" | sed -n 's/^[[:space:]]*DLL Name: //p')
  done
  return "$bad"
}

# The zip holds the programs and their files with no folder around them, so that a folder it is
# unpacked into (C:\kolmi) is the one its README names. The README is a Windows user's own; the
# guides that concern the tools go along as text.
readonly ZIP_GUIDES=(kolmi-catalog catalog-format layout-files)
pack_zip() {
  local build=$out/build
  local programs=("$build/kolmi.exe" "$build/kolmi-catalog.exe" "$build/kolmi-layout.exe")
  check_imports "${programs[@]}"
  local stage=$out/dist/kolmi-windows-x64
  rm -rf "$stage" "$out/dist/kolmi-windows-x64.zip"
  mkdir -p "$stage/licences"
  cp "${programs[@]}" "$stage/"
  "$host-strip" "$stage"/*.exe  # the debugging information stays in the build folder
  cp "$build/Kolmi2.IMG" "$stage/"
  # Windows' own editors read CRLF line ends best.
  local doc
  sed 's/$/\r/' "$root/data/windows/README.txt" >"$stage/README.txt"
  sed 's/$/\r/' "$root/NOTICE" >"$stage/NOTICE.txt"
  for doc in "${ZIP_GUIDES[@]}"; do
    sed 's/$/\r/' "$root/docs/$doc.md" >"$stage/$doc.txt"
  done
  for doc in "$prefix"/licences/*.txt; do
    sed 's/$/\r/' "$doc" >"$stage/licences/$(basename "$doc")"
  done
  # The compiler's run-times linked into the programs: GCC's (with its run-time exception) and
  # MinGW-w64's, including its threads.
  sed 's/$/\r/' /usr/share/doc/gcc-mingw-w64-base/copyright >"$stage/licences/gcc-mingw-w64.txt"
  sed 's/$/\r/' /usr/share/doc/mingw-w64-common/copyright >"$stage/licences/mingw-w64.txt"
  (cd "$stage" && zip -q -r ../kolmi-windows-x64.zip .)
  say "packed $out/dist/kolmi-windows-x64.zip"
}

mkdir -p "$deps/src" "$deps/build" "$deps/stamps" "$deps/logs" "$prefix/lib" "$prefix/include" "$prefix/licences"
install_missing_packages
enable_source_packages
# The Linux build's SDL, so both systems run the same library.
build_library --exact libsdl2 libsdl2-dev LICENSE.txt=SDL2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
build_zlib
build_library libpng1.6 libpng-dev LICENSE=libpng -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
  -DPNG_EXECUTABLES=OFF -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"
build_expat
# Deflate alone: workbooks need nothing else, and no other library travels along.
build_library libzip libzip-dev LICENSE=libzip -DENABLE_COMMONCRYPTO=OFF -DENABLE_GNUTLS=OFF \
  -DENABLE_MBEDTLS=OFF -DENABLE_OPENSSL=OFF -DENABLE_WINDOWS_CRYPTO=OFF -DENABLE_BZIP2=OFF \
  -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF \
  -DBUILD_DOC=OFF -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"
build_library libxlsxwriter libxlsxwriter-dev License.txt=libxlsxwriter -DBUILD_TESTS=OFF \
  -DBUILD_EXAMPLES=OFF -DUSE_SYSTEM_MINIZIP=OFF -DZLIB_LIBRARY="$prefix/lib/libz.a" \
  -DZLIB_INCLUDE_DIR="$prefix/include"
build_library simdjson libsimdjson-dev LICENSE=simdjson -DSIMDJSON_DEVELOPER_MODE=OFF
copy_header_libraries
if [[ "$with_bench" == ON ]]; then
  build_library benchmark libbenchmark-dev none -DGIT_VERSION=@UPSTREAM@ \
    -DBENCHMARK_ENABLE_TESTING=OFF -DBENCHMARK_ENABLE_GTEST_TESTS=OFF -DBENCHMARK_ENABLE_WERROR=OFF
fi
if [[ "$with_tests" == ON ]]; then
  build_library googletest libgtest-dev none -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON
fi
prepare_wine
build_programs
pack_zip
