#!/usr/bin/env bash
# Qt Multimedia against a sound server that changes under it (bench/qt_sound_probe.cpp):
# a new default output, then a server that comes late.   bench/qt_sound_probe.sh <build folder>
set -euo pipefail
build=$(cd "${1:?usage: qt_sound_probe.sh BUILD_FOLDER}" && pwd)
cd "$(dirname "$0")/.."
echo "== a new default output"
bash tools/with_sound_server.sh --sinks "s1 s2" "$build/bench/qt_sound_probe" switch
echo "== a server that comes late"
bash tools/with_sound_server.sh --sinks "s1 s2" --late "$build/bench/qt_sound_probe" late
