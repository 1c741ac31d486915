#!/usr/bin/env bash
# The same bytes from the same commit: builds a package twice, each time in a fresh clone of
# the commit checked out here (at another path, some minutes later), and compares the two byte
# for byte; diffoscope explains any difference. Only the program is built, not the tests or the
# benchmarks.
#   reproducible-test.sh deb            the Debian package
#   reproducible-test.sh windows QT     the zip, the setup program and our source tarball
#                                       published beside them (with Qt's, copied as it is),
#                                       against the Windows Qt in QT (what tools/windows-qt.sh
#                                       prints)
# SOURCE_DATE_EPOCH is the commit's time, for the build (the resource compiler stores it as
# each embedded file's time) and for cpack (member times). The umask is 022, as
# dpkg-buildpackage sets it: cpack gives the .deb's ar members the modes its own intermediate
# files got from the umask. Uncommitted changes are not built.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
kind=${1:-}
case "$kind" in
  deb) ;;
  windows) qt=${2:?the Windows Qt folder}; [ -f "$qt/.complete" ] || { echo "no finished Qt in $qt" >&2; exit 2; } ;;
  *) echo "usage: $0 deb | windows QT" >&2; exit 2 ;;
esac
jobs=$(nproc)
commit=$(git -C "$top" rev-parse HEAD)
export SOURCE_DATE_EPOCH=$(git -C "$top" log -1 --format=%ct "$commit")
work=$(mktemp -d /tmp/qor-reproducible.XXXXXX)
trap 'rm -rf "$work"' EXIT

umask 022
# $1: the clone's folder name. Leaves the packages in $work/$1.out.
build() {
  local src=$work/$1 out=$work/$1.out
  git clone -q --no-checkout "$top" "$src"
  git -C "$src" -c advice.detachedHead=false checkout -q "$commit"
  mkdir "$out"
  (
    cd "$src"
    if [ "$kind" = deb ]; then
      cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DQOR_BUILD_TESTS=OFF \
        -DQOR_BUILD_BENCH=OFF >/dev/null
      cmake --build build -j "$jobs" >/dev/null
      cpack -G DEB --config build/CPackConfig.cmake -B "$out" >/dev/null
    else
      "$qt/bin/qt-cmake" -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DQT_HOST_PATH=/usr \
        -DQT_CHAINLOAD_TOOLCHAIN_FILE="$qt/mingw.cmake" -DQOR_BUILD_TESTS=OFF \
        -DQOR_BUILD_BENCH=OFF >/dev/null
      cmake --build build -j "$jobs" >/dev/null
      cpack -G "ZIP;NSIS" --config build/CPackConfig.cmake -B "$out" >/dev/null
    fi
  )
  rm -rf "$out/_CPack_Packages"
}

echo "== $kind: first build of ${commit:0:12} (SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH)"
build first
echo "== $kind: second build, in another clone"
build second-clone-of-the-same-commit

status=0
if [ "$kind" = windows ]; then
  # The release is the packages and the source beside them: all must be there to compare.
  for want in '*-win64.zip' '*-win64-setup.exe' '*-source.tar.xz' 'qt6-base_*.orig.tar.*'; do
    ls "$work"/first.out/$want >/dev/null 2>&1 || { echo "FAILED: no $want made"; status=1; }
  done
fi
for a in "$work"/first.out/*; do
  name=$(basename "$a")
  b=$work/second-clone-of-the-same-commit.out/$name
  if [ ! -f "$b" ]; then
    echo "FAILED: the second build made no $name"; status=1
  elif cmp -s "$a" "$b"; then
    echo "same: $name $(sha256sum <"$a" | cut -c1-16)"
  else
    echo "FAILED: $name differs between the two builds; diffoscope:"
    diffoscope --text - "$a" "$b" | head -n 300 || true
    status=1
  fi
done
exit "$status"
