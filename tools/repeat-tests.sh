#!/usr/bin/env bash
# How often tests pass on a busy machine. Runs each named CTest test N times, one run at a time,
# while another build folder is cleaned and rebuilt with `ninja -j2` over and over beside them
# (the load), and prints per test the passes out of N and the closest margins the Wine cue
# analysis printed (its "CUE MARGINS" line: the weakest match of a cue, the largest hold-back
# of Wine's output).
#   tools/repeat-tests.sh [-n N] [-b BUILD] [-l LOAD_BUILD] [--no-load] [-k PATH] TEST...
# BUILD (default build-test) holds the tests; LOAD_BUILD (default build-load) is configured
# here without ccache when it is missing, since a cache hit is no load. Every run's output is
# kept in BUILD/repeat-logs/TEST-I.log, and with -k what is at PATH (in BUILD) after it, in
# BUILD/repeat-logs/TEST-I.kept (the Wine zip run's recording, say). The load is stopped by
# its process group's ID however the script ends.
set -euo pipefail
cd "$(dirname "$0")/.."
n=10 build=build-test load=build-load keep=
while [ $# -gt 0 ]; do
  case $1 in
    -n) n=$2; shift 2 ;;
    -b) build=$2; shift 2 ;;
    -l) load=$2; shift 2 ;;
    --no-load) load=; shift ;;
    -k) keep=$2; shift 2 ;;
    -*) echo "unknown option $1" >&2; exit 2 ;;
    *) break ;;
  esac
done
[ $# -gt 0 ] || { sed -n '2,13p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }

loader=
stop_load() {
  if [ -n "$loader" ]; then
    kill -TERM -- "-$loader" 2>/dev/null || true
    wait "$loader" 2>/dev/null || true
    loader=
  fi
}
trap stop_load EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

if [ -n "$load" ]; then
  [ -f "$load/build.ninja" ] ||
    cmake -S . -B "$load" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  # Its own process group, so that stopping it stops the ninja and compilers it started.
  setsid bash -c 'while :; do ninja -C "$1" -t clean >/dev/null; ninja -C "$1" -j2 >/dev/null || true; done' \
    load "$load" &
  loader=$!
  echo "== load: ninja -j2 of $load over and over (process group $loader)"
fi

logs=$build/repeat-logs
mkdir -p "$logs"
summary=()
for t in "$@"; do
  pass=0 weakest= held= failed=()
  for i in $(seq 1 "$n"); do
    log=$logs/$t-$i.log
    [ -z "$keep" ] || rm -rf "${build:?}/$keep"  # what an earlier run left is not this run's
    start=$(date +%s)
    if ctest --test-dir "$build" -R "^$t\$" -V >"$log" 2>&1 &&
      grep -q '100% tests passed' "$log"; then
      pass=$((pass + 1)) verdict=pass
    else
      failed+=("$log") verdict=FAIL
    fi
    [ -z "$keep" ] || ! [ -e "$build/$keep" ] || cp -r "$build/$keep" "$logs/$t-$i.kept"
    margins=$(grep -o 'CUE MARGINS .*' "$log" | tail -n1 || true)
    echo "$t run $i/$n: $verdict in $(($(date +%s) - start)) s${margins:+; $margins}"
    if [ -n "$margins" ]; then
      w=$(sed -n 's/.*weakest_match=\([0-9.]*\).*/\1/p' <<<"$margins")
      h=$(sed -n 's/.*held_back_ms=\([0-9]*\).*/\1/p' <<<"$margins")
      weakest=$(awk -v a="${weakest:-2}" -v b="$w" 'BEGIN { print (b < a) ? b : a }')
      held=$(awk -v a="${held:--1}" -v b="$h" 'BEGIN { print (b > a) ? b : a }')
    fi
  done
  line="$t: $pass/$n passed"
  [ -z "$weakest" ] || line+="; weakest match $weakest, largest hold-back $held ms"
  for f in "${failed[@]}"; do line+=$'\n'"    failed: $f"; done
  summary+=("$line")
done
stop_load
echo "== passes out of $n${load:+, under a looping ninja -j2 of $load}"
printf '%s\n' "${summary[@]}"
