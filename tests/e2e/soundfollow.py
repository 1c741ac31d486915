"""The cues as the sound system changes under a running game, as a player's desktop changes it:
a new default output (headphones plugged in), the server killed and started again, a server
that comes up only after the game window opened. Runs under tools/with_sound_server.sh
--sinks "s1 s2" --keep-alive, which owns the server and changes it when asked
(QOR_SOUND_SERVER_CTL); each output's monitor is recorded here, and a click is heard on an
output when its recording holds a cue after the click (each output's keep-alive stream is
digital silence)."""

import array
import os
import subprocess
import time

from desk import Failure, poll

RATE = 44100
SINKS = ("s1", "s2")
# A card cue peaks near 23000 on the recording; silence is 0.
HEARD = 2000
# How long after a server came back a click is made: longer than the engine's longest wait
# between tries to reach a server (2 s).
BACK_FOR = 5.0


def check(cond, what):
    if not cond:
        raise Failure(what)


class Server:
    """The server that with_sound_server.sh runs, as this run's program sees it."""

    def __init__(self, desk, log):
        self.desk = desk
        self.log = log
        self.ctl = os.environ.get("QOR_SOUND_SERVER_CTL")
        check(self.ctl and os.environ.get("PULSE_SERVER"),
              "run under tools/with_sound_server.sh (no QOR_SOUND_SERVER_CTL)")
        desk.env["PULSE_SERVER"] = os.environ["PULSE_SERVER"]

    def __call__(self, *args):
        subprocess.run([self.ctl, *args], check=True)
        self.log(f"sound server: {' '.join(args)}")

    def up(self):
        return self.desk.run("pactl", "info", check=False).returncode == 0


class Ears:
    """Records each output's monitor from now on, until stop()."""

    def __init__(self, desk):
        self.desk = desk
        self.files = {}
        self.procs = {}
        # They stay on their monitors when the default output changes: the server's default
        # source is a microphone of its own (tools/with_sound_server.sh).
        for sink in SINKS:
            path = os.path.join(desk.work, f"{sink}-{time.monotonic_ns()}.raw")
            self.files[sink] = path
            self.procs[sink] = desk.spawn(f"parec-{sink}", [
                "parec", f"--device={sink}.monitor", "--raw", "--format=s16le", f"--rate={RATE}",
                "--channels=1", "--latency-msec=20", path])
        for sink in SINKS:
            poll(f"the recording of {sink}", lambda s=sink: os.path.exists(self.files[s]) and
                 os.path.getsize(self.files[s]) > RATE)
        time.sleep(0.5)  # the first moments of a recording are lost: warm up

    def marks(self):
        return {s: os.path.getsize(p) for s, p in self.files.items()}

    def peaks_since(self, marks):
        """The loudest sample on each output since marks (less 0.1 s for the recorder's own
        lag in writing)."""
        out = {}
        for sink, path in self.files.items():
            with open(path, "rb") as f:
                f.seek(max(0, marks[sink] - int(0.1 * RATE) * 2) & ~1)
                data = array.array("h", f.read())
            out[sink] = max((abs(v) for v in data), default=0)
        return out

    def stop(self):
        for p in self.procs.values():
            self.desk.stop(p)


def heard_where(desk, ears, v, clock, log, what):
    """Clicks Flip, waits for the clock to show `clock` and for a card cue to have sounded,
    and returns each output's peak after the click."""
    from soundtest import flip
    marks = ears.marks()
    flip(desk, v, clock, time.monotonic())
    time.sleep(0.8)
    peaks = ears.peaks_since(marks)
    log(f"{what}: clock {clock}; peak after the click " +
        ", ".join(f"{s} {p}" for s, p in peaks.items()))
    return peaks


def heard_on(desk, ears, v, clock, log, what, sink):
    peaks = heard_where(desk, ears, v, clock, log, what)
    others = [s for s in SINKS if s != sink]
    check(peaks[sink] > HEARD, f"{what}: the card cue was not heard on {sink} ({peaks})")
    check(all(peaks[s] < HEARD for s in others),
          f"{what}: the card cue was heard on {others} as well ({peaks})")


def run(desk, exe, work, scenario, log, shots):
    from e2e import CLOCK
    from soundtest import flip, setup
    server = Server(desk, log)
    ears = None
    try:
        if scenario == "sound-late":
            server("kill")
            check(not server.up(), "a sound server runs before the test started one")
        else:
            server("start")
            ears = Ears(desk)
        v, _ = setup(desk, exe, work)
        clock = iter(CLOCK)

        def silent_then_back(cards, when):
            """With no server the game goes on: every click deals its card. Then a server
            starts, and BACK_FOR later its outputs are listened to."""
            for _ in range(cards):
                flip(desk, v, next(clock), time.monotonic() + 0.3)
            log(f"{when} dealt {cards} cards, in silence")
            server("start")
            listening = Ears(desk)
            time.sleep(BACK_FOR)
            return listening
        if scenario == "sound-switch":
            time.sleep(3.0)  # the opening cue sounds whole
            heard_on(desk, ears, v, next(clock), log, "before the switch", "s1")
            server("default", "s2")
            time.sleep(0.3)
            heard_on(desk, ears, v, next(clock), log, "the first card after the switch", "s2")
            heard_on(desk, ears, v, next(clock), log, "the next card", "s2")
        elif scenario == "sound-restart":
            time.sleep(3.0)
            heard_on(desk, ears, v, next(clock), log, "before the server goes", "s1")
            ears.stop()
            server("kill")
            ears = silent_then_back(5, "while the server was gone")
            heard_on(desk, ears, v, next(clock), log, f"{BACK_FOR:.0f} s after it came back",
                     "s1")
        elif scenario == "sound-late":
            ears = silent_then_back(3, "with no server, the game opened and")
            heard_on(desk, ears, v, next(clock), log, f"{BACK_FOR:.0f} s after a server came",
                     "s1")
            heard_on(desk, ears, v, next(clock), log, "the next card", "s1")
        else:
            raise Failure(f"no such scenario {scenario}")
        desk.screenshot(scenario)
    finally:
        if ears:
            ears.stop()
