#!/usr/bin/env bash
# The download sizes of the Windows release: the files published together (the zip and the
# setup program, which a player downloads one of, and apart from them the source they were
# built from, ours and Qt's), then the unpacked folder, file by file (each file's size unpacked
# and in the zip), largest first, in MB of 10^6 bytes as the goals are set (zip <= 10 MB,
# unpacked <= 25 MB, setup < 14.1 MB). Packing needs a committed checkout (the source tarball).
#   bash bench/windows_size.sh [BUILD_DIR]    (default build-win, as tools/windows-test.sh
#                                             leaves it; packs it with cpack first)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-win}
[ -f "$build/CPackConfig.cmake" ] || { echo "no Windows build in $build: run tools/windows-test.sh" >&2; exit 1; }
(cd "$build" && cpack -G ZIP >/dev/null && cpack -G NSIS >/dev/null)
zip=$(ls "$build"/qor-flipper-*-win64.zip)
setup=$(ls "$build"/qor-flipper-*-win64-setup.exe)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unzip -q "$zip" -d "$work"

mb() { awk -v b="$1" 'BEGIN { printf "%.2f", b / 1e6 }'; }
size() { printf '%9s MB  %s\n' "$(mb "$(stat -c %s "$1")")" "$(basename "$1")"; }
echo "The release, for the player (one of the two):"
size "$zip"
size "$setup"
echo "and beside it, the source it was built from:"
for f in "$build"/qor-flipper-*-source.tar.xz "$build"/qt6-base_*.orig.tar.*; do
  [ -f "$f" ] && size "$f" || echo "   (missing: $f)"
done
echo
unpacked=$(find "$work" -type f -printf '%s\n' | awk '{ s += $1 } END { print s }')
echo "unpacked: $(mb "$unpacked") MB in $(find "$work" -type f | wc -l) files"
echo
printf '%12s %12s  %s\n' "unpacked" "in the zip" "file"
# zipinfo -l: the size unpacked (4th field) and packed (6th) of each member.
zipinfo -l "$zip" | awk '$1 ~ /^-/ { print $4, $6, $NF }' | sort -k1,1nr |
  while read -r size packed name; do
    printf '%9s MB %9s MB  %s\n' "$(mb "$size")" "$(mb "$packed")" "${name#*/}"
  done
