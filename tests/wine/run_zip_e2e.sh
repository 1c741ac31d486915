#!/usr/bin/env bash
# Packs the Windows build into its zip and plays the zip under Wine (zip_e2e.py).
#   run_zip_e2e.sh CPACK BUILD_DIR ARTIFACTS LINK_MAP OWN_FILE...
# OWN_FILE: the zip's files that are ours; every other file must have its notice, and so must
# everything of others that the program's link map (LINK_MAP) shows linked into it.
set -euo pipefail
cpack=$1 build=$2 artifacts=$3 link_map=$4
shift 4
here=$(cd "$(dirname "$0")" && pwd)
(cd "$build" && "$cpack" -G ZIP >/dev/null)
zip=$(ls "$build"/qor-flipper-*-win64.zip)
echo "== $(basename "$zip"):"
unzip -Z1 "$zip"
python3 "$here/notices_check.py" --zip "$zip" --ours "$@" --program qor-flipper.exe \
  --link-map "$link_map" --build-dir "$build"
# The run makes its own prefix, display and window manager.
env -u WINEPREFIX -u WINEPATH -u DISPLAY python3 "$here/zip_e2e.py" "$zip" "$artifacts"
