#!/usr/bin/env bash
# Makes (or reuses) Qt 6.4.2 for Windows, cross-built with MinGW-w64 from Debian's own qt6-base
# source, and prints the installed tree's path on its last line. The tree lives outside the
# checkout, keyed by the source version, the compiler version and the configure line, so a
# second run on the same machine only checks the key.
#   windows-qt.sh            build or reuse; last line: the Qt prefix, which also holds the
#                            MinGW toolchain file to configure apps with (mingw.cmake)
#   QOR_QT_WIN_CACHE=DIR     where the trees are kept (default /var/cache/qor-flipper)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cache=${QOR_QT_WIN_CACHE:-/var/cache/qor-flipper}
jobs=${QOR_QT_WIN_JOBS:-$(nproc)}

bash "$here/deps.sh" windows >&2

qtver=6.4.2
gccver=$(x86_64-w64-mingw32-g++-posix -dumpversion)
configure_line=(-release -shared -qt-host-path /usr -nomake examples -nomake tests
  -no-opengl -no-dbus -no-icu -no-pkg-config -no-zstd
  -qt-zlib -qt-libpng -qt-pcre -qt-harfbuzz -qt-freetype -no-fontconfig -no-libjpeg -no-gif
  -no-feature-network -no-feature-sql -no-feature-printsupport -no-feature-xml
  -no-feature-concurrent -no-feature-vulkan -no-feature-direct2d -no-feature-tabletevent
  -no-feature-directwrite3
  -optimize-size -no-feature-mdiarea -no-feature-calendarwidget -no-feature-colordialog
  -no-feature-fontdialog -no-feature-wizard)
key=$(printf '%s\n' "$qtver" "$gccver" "${configure_line[@]}" "toolchain-1" | sha256sum | cut -c1-12)
prefix="$cache/qt-$qtver-mingw-$key"

# The MinGW toolchain. Qt's own toolchain file names the one it was built with, which lived
# in a folder that is gone by now: apps hand this copy in (QT_CHAINLOAD_TOOLCHAIN_FILE).
write_toolchain() {
  cat >"$1" <<'TC'
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(CMAKE_C_COMPILER /usr/bin/x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER /usr/bin/x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER /usr/bin/x86_64-w64-mingw32-windres)
set(CMAKE_AR /usr/bin/x86_64-w64-mingw32-ar CACHE FILEPATH "")
set(CMAKE_RANLIB /usr/bin/x86_64-w64-mingw32-ranlib CACHE FILEPATH "")
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
TC
}

# Debian's source of the very Qt the Linux build uses, from the mirrors and with the keys the
# machine already uses for its Debian packages: a deb-src entry beside them, unless one is there.
add_deb_src() {
  . "$here/debian-sources.sh"
  local codename rc=0
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  [ -n "$codename" ] || { echo "no VERSION_CODENAME in /etc/os-release: not Debian?" >&2; exit 1; }
  write_deb_src /etc/apt/sources.list.d/qor-flipper-deb-src.sources "$codename" \
    /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources || rc=$?
  case $rc in
    0) echo "Qt for Windows: deb-src entry written from the system's Debian entries" >&2
       apt-get update -qq >&2 ;;
    1) ;;
    *) exit 1 ;;
  esac
}

# The source tarball, fetched once into the cache.
find_tarball() {
  tarball=$(ls "$cache"/src/qt6-base_${qtver}*.orig.tar.xz 2>/dev/null | head -n1 || true)
  if [ -z "$tarball" ]; then
    add_deb_src
    (cd "$cache/src" && apt-get source --download-only qt6-base="$qtver"+dfsg-10 >&2 \
      || apt-get source --download-only qt6-base >&2)
    tarball=$(ls "$cache"/src/qt6-base_${qtver}*.orig.tar.xz | head -n1)
  fi
}

# qt_commands SRC WORK PREFIX: the commands that build Qt from the source unpacked in SRC, in
# WORK/build, for PREFIX: configure_cmd, build_cmd (run with -j) and install_cmd. The build runs
# them and the notices record them (record_build), so the published line is the one that ran.
qt_commands() {
  local source=$1 work=$2 install_prefix=$3
  configure_cmd=("$source/configure" -prefix "$install_prefix" "${configure_line[@]}" -- -G Ninja
    -DCMAKE_TOOLCHAIN_FILE="$work/mingw.cmake"
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake)
  build_cmd=(cmake --build .)
  install_cmd=(cmake --install . --strip)
}

# configure_qt WORK PREFIX: unpacks the source into WORK and configures it in WORK/build.
configure_qt() {
  local work=$1 install_prefix=$2
  tar -xf "$tarball" -C "$work"
  src=$(find "$work" -maxdepth 1 -mindepth 1 -type d | head -n1)
  write_toolchain "$work/mingw.cmake"
  mkdir -p "$work/build"
  qt_commands "$src" "$work" "$install_prefix"
  (cd "$work/build" && "${configure_cmd[@]}" >"$work/configure.log" 2>&1) \
    || { tail -n 40 "$work/configure.log" >&2; exit 1; }
}

# record_build NOTICES: beside the notices, what publishing Qt's source with the release needs
# (tools/qt_notices.py record): the tarball itself, checked against the SHA-256 the notices
# hold; the commands of the build in "$cache/work-$key" for "$prefix.tmp", as run, with the
# toolchain file; the EntryPoint library's notice. For a tree built before this was kept, the
# same commands are made again: the key holds the configure line and the toolchain's version,
# so a tree under this key was built with exactly these.
record_build() {
  local notices=$1 top
  top=$(tar -tf "$tarball" 2>/dev/null | head -n1 || true)
  [ -n "$top" ] || { echo "cannot list $tarball" >&2; exit 1; }
  local work="$cache/work-$key"
  qt_commands "$work/${top%%/*}" "$work" "$prefix.tmp"
  local toolchain
  toolchain=$(mktemp)
  write_toolchain "$toolchain"
  # Qt's configure writes the arguments it was given in config.opt: while the build folder is
  # there, the record must match it.
  local given="$work/build/config.opt"
  [ -f "$given" ] || given=-
  python3 "$here/qt_notices.py" record "$notices" "$tarball" "$toolchain" "$given" \
    :: "${configure_cmd[@]}" :: "${build_cmd[@]}" :: "${install_cmd[@]}" >&2
  rm -f "$toolchain"
}

# make_notices WORK OUT: the notices of what the configure line builds into each DLL
# (tools/qt_notices.py: the tarball, the third-party code and its licences), made from the
# configured tree in WORK; the Windows build puts them in its licenses folder.
make_notices() {
  rm -rf "$2.tmp"
  python3 "$here/qt_notices.py" --source "$src" --build "$1/build" --tarball "$tarball" \
    --out "$2.tmp" --jobs "$jobs" >&2
  mv "$2.tmp" "$2"
}

mkdir -p "$cache/src"
if [ -f "$prefix/.complete" ]; then
  [ -f "$prefix/mingw.cmake" ] || write_toolchain "$prefix/mingw.cmake"
  if [ ! -f "$prefix/notices/qt-notices.json" ]; then
    # A tree built before the notices were made here: they need the configured source only,
    # not a build, and change neither the tree's DLLs nor its key.
    echo "Qt for Windows: making the notices of $prefix (a few minutes)" >&2
    find_tarball
    notes="$cache/notices-$key"
    rm -rf "$notes"
    mkdir -p "$notes"
    configure_qt "$notes" "$prefix"
    make_notices "$notes" "$prefix/notices"
    rm -rf "$notes"
  fi
  if [ ! -f "$prefix/notices/build.json" ] || ! ls "$prefix"/notices/*.orig.tar.* >/dev/null 2>&1; then
    # A tree from before the release published Qt's source: the tarball is copied in (seconds).
    echo "Qt for Windows: keeping Qt's source and build commands in $prefix/notices" >&2
    find_tarball
    record_build "$prefix/notices"
  fi
  echo "Qt for Windows: reusing $prefix" >&2
  echo "$prefix"
  exit 0
fi

work="$cache/work-$key"
rm -rf "$work" "$prefix.tmp"
mkdir -p "$work"
find_tarball
echo "Qt for Windows: building from $tarball into $prefix (about 25 minutes on 2 cores)" >&2
configure_qt "$work" "$prefix.tmp"
cd "$work/build"
"${build_cmd[@]}" -j "$jobs" >"$work/build.log" 2>&1 || { tail -n 60 "$work/build.log" >&2; exit 1; }
"${install_cmd[@]}" >"$work/install.log" 2>&1 || { tail -n 20 "$work/install.log" >&2; exit 1; }
make_notices "$work" "$prefix.tmp/notices"
record_build "$prefix.tmp/notices"
# Configured with the temporary prefix: Qt's tree is relocatable, so moving it is enough.
mv "$prefix.tmp" "$prefix"
write_toolchain "$prefix/mingw.cmake"
touch "$prefix/.complete"
cd /
rm -rf "$work"
echo "$prefix"
