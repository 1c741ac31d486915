#!/usr/bin/env bash
# Runs a command with a private PulseAudio server of its own, stopped by PID when the command
# ends, however it ends.
#   with_sound_server.sh [--sinks "NAME..."] [--keep-alive] [--late] COMMAND [ARGS...]
#     --sinks       its null sinks, the first of them the default (one, "cap", unless given)
#     --keep-alive  a silent stream on each sink: without one a null sink hands its sound on
#                   in 2-second blocks, and a short stream let go early is never heard there
#     --late        the server is not started before the command: the command starts it
# The command may change the server under it, as a player's desktop does, through the script
# named in QOR_SOUND_SERVER_CTL:
#   "$QOR_SOUND_SERVER_CTL" start          starts it afresh (its sinks, keep-alive streams)
#   "$QOR_SOUND_SERVER_CTL" kill           kills it at once, as a crash would
#   "$QOR_SOUND_SERVER_CTL" pause|resume   stops it and lets it go on: a hanging server
#   "$QOR_SOUND_SERVER_CTL" default NAME   makes sink NAME the default output
# A new default output takes with it every stream on the old one, as PulseAudio 16 does (those
# a person moved by hand as well): `default` puts the keep-alive streams back on their sinks.
# The server also has a silent microphone, "mic", as its default source, so that the default
# source does not follow the default output, and a recorder of a sink's monitor (parec
# --device=NAME.monitor) stays there.
set -euo pipefail
self=$(cd "$(dirname "$0")" && pwd)/$(basename "$0")

# The pids of the server and its keep-alive streams, one a line, in $runtime/pids.
kill_all() {
  local runtime=$1 pid
  [ -f "$runtime/pids" ] || return 0
  while read -r pid; do kill -KILL "$pid" 2>/dev/null || true; done <"$runtime/pids"
  while read -r pid; do
    for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
  done <"$runtime/pids"
  rm -f "$runtime/pids"
}

start_server() {
  local runtime=$1 sinks=$2 keep=$3 s loads=()
  for s in $sinks; do loads+=(--load="module-null-sink sink_name=$s"); done
  pulseaudio --daemonize=no --exit-idle-time=-1 --system=false -n \
    --load=module-native-protocol-unix "${loads[@]}" --load="module-null-source source_name=mic" \
    --load=module-always-sink \
    --log-target=file:"$runtime/pa.log" </dev/null >/dev/null 2>&1 &
  echo $! >>"$runtime/pids"
  disown $!  # killed on purpose: no word from the shell about it
  for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
  pactl info >/dev/null 2>&1 || { echo "the sound server did not start" >&2; return 1; }
  set -- $sinks
  pactl set-default-sink "$1"
  pactl set-default-source mic
  : >"$runtime/keep-alive"
  if [ "$keep" = 1 ]; then
    for s in $sinks; do
      pacat --playback --raw --format=s16le --rate=44100 --channels=2 \
        --latency-msec=20 --device="$s" </dev/zero >/dev/null 2>&1 &
      echo $! >>"$runtime/pids"
      echo "$! $s" >>"$runtime/keep-alive"
      disown $!
    done
    for _ in $(seq 100); do
      [ "$(pactl list short sink-inputs | wc -l)" -ge "$(wc -l <"$runtime/keep-alive")" ] && break
      sleep 0.05
    done
  fi
}

# Makes sink $2 the default output and puts each keep-alive stream back on its own sink.
set_default() {
  local runtime=$1 pid sink input
  pactl set-default-sink "$2"
  while read -r pid sink; do
    input=$(pactl list sink-inputs | awk -v pid="$pid" '
      /^Sink Input #/ { n = substr($3, 2) }
      $1 == "application.process.id" && $3 == "\"" pid "\"" { print n }')
    [ -z "$input" ] || pactl move-sink-input "$input" "$sink"
  done <"$runtime/keep-alive"
}

if [ "${1:-}" = --ctl ]; then
  runtime=$2 what=$3
  . "$runtime/settings"
  export XDG_RUNTIME_DIR PULSE_SERVER
  case $what in
    start) kill_all "$runtime"; start_server "$runtime" "$sinks" "$keep" ;;
    kill) kill_all "$runtime" ;;
    pause|resume)
      sig=STOP; [ "$what" = pause ] || sig=CONT
      while read -r pid; do kill -"$sig" "$pid" 2>/dev/null || true; done <"$runtime/pids" ;;
    default) set_default "$runtime" "$4" ;;
    *) echo "usage: \$QOR_SOUND_SERVER_CTL start|kill|pause|resume|default NAME" >&2; exit 2 ;;
  esac
  exit
fi

sinks=cap keep=0 late=0
while [ $# -gt 0 ]; do
  case $1 in
    --sinks) sinks=$2; shift 2 ;;
    --keep-alive) keep=1; shift ;;
    --late) late=1; shift ;;
    *) break ;;
  esac
done

runtime=$(mktemp -d); chmod 700 "$runtime"
export XDG_RUNTIME_DIR="$runtime" PULSE_SERVER="unix:$runtime/pulse/native"
unset PULSE_CLIENTCONFIG
printf 'XDG_RUNTIME_DIR=%q\nPULSE_SERVER=%q\nsinks=%q\nkeep=%q\n' \
  "$XDG_RUNTIME_DIR" "$PULSE_SERVER" "$sinks" "$keep" >"$runtime/settings"
ctl="$runtime/ctl"
printf '#!/bin/sh\nexec bash %q --ctl %q "$@"\n' "$self" "$runtime" >"$ctl"
chmod +x "$ctl"
export QOR_SOUND_SERVER_CTL="$ctl"
cleanup() {
  kill_all "$runtime"
  rm -rf "$runtime"
}
trap cleanup EXIT
[ "$late" = 1 ] || start_server "$runtime" "$sinks" "$keep"
status=0
"$@" || status=$?
exit "$status"
