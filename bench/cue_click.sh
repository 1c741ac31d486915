#!/usr/bin/env bash
# What a click pays the sound engine with the sound server there, gone, hanging and back
# (bench/cue_click.cpp), on a private server of its own.   bench/cue_click.sh <build folder>
set -euo pipefail
build=$(cd "${1:?usage: cue_click.sh BUILD_FOLDER}" && pwd)
cd "$(dirname "$0")/.."
exec bash tools/with_sound_server.sh --keep-alive "$build/bench/cue_click" "${2:-200}"
