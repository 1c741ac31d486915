"""Hearing the program under Wine: a private PulseAudio server with a null sink that Wine's
pulse driver plays into (PULSE_SERVER), its monitor recorded, and the recording told apart
into the four wave files' cues. Only which cues sound and in what order is judged: Wine starts
a cue 20 to 190 ms after the call, so how soon is no business of this run.

Pure Python (no numpy on the test machine): the recording is cut where it falls silent, and
each stretch is named by the cue whose waveform it matches, found first by loudness envelopes
and then sample by sample, below 2 kHz: Wine's mixer starts a cue at a fraction of a sample and
may resample it on the way, which leaves the card cue's hiss unlike the file's while its thump
and the bells stay as they are."""

import array
import operator
import os
import wave

import harness
from xdesk import Failure, poll

RATE = 44100
FRAME = RATE // 100  # 10 ms of samples: the envelopes' step
SILENT = 60          # a 10 ms frame no louder than this (RMS, of 32768) is silence
LOUD = 150           # a stretch of sound starts with a frame at least this loud
GAP = 5              # frames of silence that end a stretch
SMOOTH = 24          # the low-pass: twice a running mean this long (no response at 1.8 kHz)
# A sound is a cue when that cue's waveform below 2 kHz matches it at least this well
# (normalised correlation, squared): over two rounds recorded under Wine the right cue
# matched 0.80 to 1.0, the others 0.12 at most.
NAMED = 0.5
# Wine's output skips on a loaded machine: the sound server gets nothing of the cue for a while
# (a hole of digital silence), then the cue goes on about the sample it stopped at, late. Measured
# beside ninja -j2 builds (docs/WINDOWS.md): holes up to 283 ms, 0 to 4.9 ms of the cue dropped
# at a hole, the level after a hole 0.96 to 1.10 of the level before.
HOLE = RATE // 500   # 2 ms of silence or more: a hole (no cue is that still while it sounds)
HELD = RATE * 300 // 1000  # the longest hole a cue goes on after
SLACK = 8            # samples either way of where the hole's edges are found
EDGE = 64            # samples past a hole's edge before comparing: the low-pass's reach
LOST = FRAME         # the most of a cue Wine drops at a hole: what was left of its 10 ms period
LEVEL = 1.25         # how much louder or softer a cue may go on after a hole


def check(cond, what):
    if not cond:
        raise Failure(what)


class Studio:
    """pulseaudio with a null sink "probe" and nothing else, a quiet keep-alive stream on it
    (zeros: without a stream the monitor sends nothing between cues), and parec on its monitor
    while a recording runs, its stretches of sound counted as it grows (Onsets). Every process
    is the desk's, stopped by PID."""

    def __init__(self, desk):
        self.desk = desk
        self.dir = os.path.join(desk.work, "pulse")
        os.mkdir(self.dir, 0o700)
        self.socket = os.path.join(self.dir, "native")
        self.env = dict(desk.env, XDG_RUNTIME_DIR=self.dir, PULSE_RUNTIME_PATH=self.dir,
                        HOME=self.dir)
        self.env.pop("PULSE_CLIENTCONFIG", None)
        self.rec = None

    def start(self):
        d = self.desk
        self.server = d.spawn("pulseaudio", [
            "pulseaudio", "--daemonize=no", "--exit-idle-time=-1", "--system=false", "-n",
            "--disallow-exit", "--use-pid-file=no",
            f"--load=module-null-sink sink_name=probe rate={RATE} channels=2",
            f"--load=module-native-protocol-unix auth-anonymous=1 socket={self.socket}"],
            env=self.env)
        # From here on everything the desk starts plays into this server.
        d.env["PULSE_SERVER"] = "unix:" + self.socket
        self.env["PULSE_SERVER"] = d.env["PULSE_SERVER"]
        poll("the sound server", lambda: d.run("pactl", "info", check=False).returncode == 0,
             timeout=20)
        self.keep = d.spawn("keepalive", [
            "pacat", "--playback", "--raw", "--format=s16le", f"--rate={RATE}",
            "--channels=2", "--latency-msec=20", "--device=probe", "/dev/zero"], env=self.env)

    def record(self, path):
        self.path = path
        self.out = open(path, "wb")
        self.rec = self.desk.spawn("parec", [
            "parec", "--device=probe.monitor", "--raw", "--format=s16le", f"--rate={RATE}",
            "--channels=2", "--latency-msec=10"], env=self.env, stdout=self.out)
        poll("the recording to run", lambda: os.path.getsize(path) > RATE, timeout=20)
        self.onsets = Onsets(path)

    def stop_recording(self):
        self.desk.stop(self.rec)
        self.out.close()
        self.onsets.close()
        self.rec = None
        return read_raw(self.path)

    def stop(self):
        if self.rec:
            self.stop_recording()
        self.desk.stop(self.keep)
        self.desk.stop(self.server)


# ---- sound as numbers ------------------------------------------------------------------------

def mono(data, channels):
    if channels == 1:
        return data
    return array.array("h", ((data[i] + data[i + 1]) >> 1 for i in range(0, len(data), 2)))


def lowpass(x):
    """x through two running means of SMOOTH samples (each delays it alike)."""
    for _ in range(2):
        out = array.array("f", bytes(4 * len(x)))
        total = 0
        for i, v in enumerate(x):
            total += v
            if i >= SMOOTH:
                total -= x[i - SMOOTH]
            out[i] = total / SMOOTH
        x = out
    return x


def read_raw(path):
    data = array.array("h")
    with open(path, "rb") as f:
        data.frombytes(f.read()[:os.path.getsize(path) // 4 * 4])
    return mono(data, 2)


def envelope(x):
    """RMS of each 10 ms frame."""
    out = []
    for i in range(0, len(x) - FRAME + 1, FRAME):
        seg = x[i:i + FRAME]
        out.append((sum(map(operator.mul, seg, seg)) / FRAME) ** 0.5)
    return out


def ncc(a, b):
    """Normalised correlation of two equally long sequences, squared (1: the same shape)."""
    dot = sum(map(operator.mul, a, b))
    ea = sum(map(operator.mul, a, a))
    eb = sum(map(operator.mul, b, b))
    return dot * dot / (ea * eb) if dot > 0 and ea and eb else 0.0


class Cue:
    """One wave file as the recording should hold it: its samples in mono, low-passed, its
    envelope, and where its loudest early moment lies, to match sample by sample."""

    def __init__(self, path):
        self.name = os.path.basename(path)
        with wave.open(path, "rb") as w:
            check(w.getsampwidth() == 2 and w.getframerate() == RATE,
                  f"{self.name}: not 16-bit at {RATE} Hz")
            data = array.array("h", w.readframes(w.getnframes()))
            self.samples = mono(data, w.getnchannels())
        self.low = lowpass(self.samples)
        self.env = envelope(self.samples)
        self.first = next(i for i, v in enumerate(self.env) if v >= LOUD)
        early = range(self.first, min(len(self.env), self.first + 30))
        self.key = max(early, key=lambda i: self.env[i]) * FRAME
        self.duration = len(self.samples) / RATE


def stretches(env):
    """(first, end) frames of each stretch of sound: it starts at a loud frame and ends after
    GAP frames of silence."""
    out, start, quiet = [], None, 0
    for i, v in enumerate(env):
        if start is None:
            if v >= LOUD:
                start, quiet, last = i, 0, i
        elif v <= SILENT:
            quiet += 1
            if quiet >= GAP:
                out.append((start, last + 1))
                start = None
        else:
            quiet, last = 0, i
    if start is not None:
        out.append((start, last + 1))
    return out


def lay(renv, cue, frame, until, hole, reach=12, back=12):
    """How well the cue's loudness envelope lies on the recording's where a sound starts at
    frame, give or take reach frames, its first loud frame before frame until, where the sound
    stops: (score, the cue's sample 0 in the recording). Silence there tells as much as sound,
    but after a hole (hole true) comes sound out of step: only what lies before it counts."""
    n = min(40, len(cue.env) - cue.first)
    if hole:
        n = max(1, min(n, until - frame))
    ref = cue.env[cue.first:cue.first + n]
    best = (-1.0, 0)
    for lag in range(-back, min(reach, until - frame - 1) + 1):
        at = frame + lag
        if at < 0 or at + n > len(renv):
            continue
        best = max(best, (ncc(renv[at:at + n], ref), lag))
    return best[0], (frame + best[1] - cue.first) * FRAME


def match(low, cue, start, cut=None):
    """How well 20 ms of the cue from its loudest early moment match the recording (both
    low-passed) within a frame and a half either way of start: (score, where the cue's sample 0
    then lies). With cut, the sample where a hole cut the sound off, only what was heard before
    it: the loudest 20 ms of the cue there when its loudest early moment came after."""
    n = 2 * FRAME
    reach = 3 * FRAME // 2
    k = cue.key
    if cut is not None and start + k + n + reach > cut:
        last = (cut - start - n - reach) // FRAME
        if last >= cue.first:
            k = max(range(cue.first, last + 1), key=lambda f: cue.env[f] + cue.env[f + 1]) * FRAME
    key = cue.low[k:k + n]

    def at(lag):
        i = start + k + lag
        return ncc(low[i:i + n], key) if i >= 0 and i + n <= len(low) else 0.0
    score, best = max((at(lag), lag) for lag in range(-reach, reach + 1, 2))
    score, best = max((at(lag), lag) for lag in (best - 1, best, best + 1))
    return score, start + best


def name(low, renv, cues, frame, until, hole, back=12, cut=None):
    """The cue that the sound starting at frame, and stopping at frame until (in a hole if hole),
    is, best first: (score, start, cue). The envelopes pick the likely ones, their waveforms
    decide; with cut (a sample), only up to where a hole cut the sound off."""
    laid = sorted(((lay(renv, c, frame, until, hole, back=back), c) for c in cues),
                  key=lambda t: -t[0][0])
    likely = [t for t in laid if t[0][0] > 0.6] or laid[:1]
    return max((match(low, c, start, cut) + (c,) for (_, start), c in likely),
               key=lambda t: t[0])


class Onsets:
    """The stretches of sound begun so far in a recording parec is still writing, counted as
    stretches() cuts the whole recording: what a run waits on to know that the cue of its last
    click has sounded before it clicks again. Reads what was added since the last look, whole
    frames at a time."""

    def __init__(self, path):
        self.file = open(path, "rb")
        self.rest = b""
        self.pending = array.array("h")
        self.count = 0
        self.sounding = False
        self.quiet = 0  # frames of silence in a row within a stretch
        self.still = 0  # frames of silence in a row up to now

    def silent_for(self):
        """How long the recording has been silent up to what was read, in seconds."""
        return self.still * FRAME / RATE

    def poll(self):
        data = self.rest + self.file.read()
        whole = len(data) // 4 * 4
        self.rest = data[whole:]
        stereo = array.array("h")
        stereo.frombytes(data[:whole])
        self.pending.extend(mono(stereo, 2))
        n = len(self.pending) // FRAME * FRAME
        for v in envelope(self.pending[:n]):
            if not self.sounding:
                if v >= LOUD:
                    self.count += 1
                    self.sounding, self.quiet = True, 0
            elif v <= SILENT:
                self.quiet += 1
                self.sounding = self.quiet < GAP
            else:
                self.quiet = 0
            self.still = self.still + 1 if v <= SILENT else 0
        del self.pending[:n]
        return self.count

    def close(self):
        self.file.close()


def pieces(rec, first, end):
    """The stretch of frames first to end cut at its holes: [(from, to)] samples. A hole is
    HOLE samples or more of digital silence, which no cue holds while it sounds: the sound
    server had nothing of Wine's stream to play."""
    out, a, run = [], first * FRAME, 0
    stop = min(end * FRAME, len(rec))
    for i in range(a, stop):
        if -2 <= rec[i] <= 2:
            run += 1
            continue
        if run >= HOLE and i - run > a:
            out.append((a, i - run))
            a = i
        elif run >= HOLE:
            a = i
        run = 0
    out.append((a, stop - run if run >= HOLE else stop))
    return [(a, b) for a, b in out if b > a]


def hear(rec, cues, log, margins=None):
    """The cues in the recording, in order: [(name, start s, end s, score)]. A stretch holding a
    second cue that cut the first short (no silence between) gives both: the second is found
    where the recording stops being the first. margins, a dict, gets the weakest match of a cue
    and the largest hold-back of Wine's output (samples)."""
    renv = envelope(rec)
    low = lowpass(rec)
    heard = []  # [cue, its sample 0 in the recording, first heard (s), end (s), score]
    weakest, held = (1.0, 0.0), 0
    since = stopped = None  # the last piece of loud sound: where it began and went silent
    scraps = 0  # samples of sound since then in pieces shorter than a frame
    for first, end in stretches(renv):
        cut = pieces(rec, first, end)
        for a, b in cut:
            # Only whole frames of the piece: one that a hole cuts short seems to stop being
            # any cue.
            frame, end = -(-a // FRAME), b // FRAME
            if not any(renv[f] >= LOUD for f in range(frame, end)):
                if b - a < FRAME and stopped is not None:
                    # A scrap of the cue between two holes, too short to tell by itself: the
                    # cue goes on after it that much further on.
                    scraps += b - a
                    continue
                stopped, scraps = b, 0
                continue  # a quiet tail after a hole: no cue starts this softly
            gone_on = None
            if heard and stopped is not None:
                gone_on = goes_on(low, heard[-1][0], heard[-1][1], since, stopped, a, b, scraps)
            if gone_on is not None:
                # Wine held the cue back and went on where it was: the same play.
                shift, back, score, ratio = gone_on
                held = max(held, back)
                weakest = min(weakest, (score, a / RATE))
                cue = heard[-1][0]
                heard[-1][1] += shift
                log(f"  ({cue.name} went on {back / RATE * 1000:.0f} ms late at {a / RATE:.2f} s "
                    f"after a hole: Wine held it back; match {score:.3f}, level {ratio:.2f} "
                    f"of before)")
                start = heard[-1][1]
                part = parting(low, renv, cue, start, frame, end)
                heard[-1][3] = part / 100
                frame = max(part, frame + 1)
            frame = max(frame, first)
            while frame < end:
                lost = None
                if heard and frame * FRAME < heard[-1][1] + len(heard[-1][0].samples):
                    # Within the cue before: it may be that cue going on, after a quiet moment
                    # of its own, or out of step after the sound server lost or held back some
                    # of it (a loaded machine). Then it is no new cue.
                    lost = resumes(low, renv, heard[-1][0], heard[-1][1], frame)
                if lost is None and heard and frame > -(-a // FRAME):
                    # Or the cue going on in step, its waveform at the level it had: what
                    # parting() took for another cue was a quirk of the sound server.
                    i = frame * FRAME
                    same = goes_on(low, heard[-1][0], heard[-1][1], max(a, i - 3 * FRAME), i,
                                   i, b)
                    if same is not None:
                        lost = same[0]
                if lost is not None:
                    cue, start = heard[-1][0], heard[-1][1] + lost
                    if abs(lost) > FRAME // 10:
                        log(f"  ({cue.name} went on {lost / RATE * 1000:+.0f} ms out of step "
                            f"at {frame / 100:.2f} s: the sound server lost or held back some)")
                else:
                    # Where sound follows silence, a cue's first loud frame is the first
                    # frame heard (or the one before, by the frames' boundaries).
                    # A piece that sound follows within HELD was cut off by a hole: it is named
                    # by what sounded before the hole.
                    cut = b if any(v >= LOUD for v in renv[end + 1:end + 1 + HELD // FRAME]) \
                        else None
                    score, start, cue = name(low, renv, cues, frame, end, True,
                                             1 if frame == -(-a // FRAME) else 12, cut)
                    check(score > NAMED, f"a sound at {frame / 100:.2f} s is none of the cues "
                          f"(best: {cue.name}, {score:.2f})")
                    weakest = min(weakest, (score, start / RATE))
                    if heard and cue is heard[-1][0] and abs(start - heard[-1][1]) < 3 * FRAME:
                        # The cue before found once more where it began: it took a quirk of
                        # the sound server for another cue, and goes on.
                        lost, start = start - heard[-1][1], heard[-1][1]
                part = parting(low, renv, cue, start, frame, end)
                if lost is not None:
                    heard[-1][1], heard[-1][3] = start, part / 100
                else:
                    heard.append([cue, start, start / RATE, part / 100, score])
                frame = max(part, frame + 1)
            since, stopped, scraps = a, b, 0
    out = [(c.name, began, end, score) for c, _, began, end, score in heard]
    for h in out:
        log(f"  {h[0]:<16} {h[1]:7.2f} s to {h[2]:7.2f} s (match {h[3]:.3f})")
    if margins is not None:
        margins.update(weakest=weakest[0], weakest_at=weakest[1], held=held)
    return out


def goes_on(low, cue, start, since, stopped, at, until, scraps=0):
    """Whether the sound from sample at (to until) is the cue (its sample 0 at sample start,
    as found where it began) going on where it went silent at sample stopped (after sounding
    from sample since, and then scraps samples more between holes), held back by Wine for the
    holes between: (how much later the cue now
    lies, how long Wine held it back, match, level against the level before; all in samples)
    or None. A cue that had sounded to its end does not go on, and one that starts again from
    its beginning is a new play: its waveform may look like the cue's own ringing, but it is
    many times as loud as that."""
    if not 0 <= at - stopped <= HELD:
        return None
    # Where in the cue the sound stopped, to the sample: the sound before the hole laid on the
    # cue near where its start says. (Wine may have cut the cue's first milliseconds too, which
    # leaves that start a few milliseconds out.)
    stop_k = stopped - start
    m = min(stopped - since - EDGE, 2 * FRAME)
    if m >= FRAME // 2:
        before = low[stopped - m:stopped]

        def laid(e):
            return ncc(before, cue.low[e - m:e]) if m <= e <= len(cue.low) else 0.0
        _, e = max((laid(e), e) for e in range(stop_k - 2 * FRAME, stop_k + 2 * FRAME + 1, 2))
        _, stop_k = max((laid(f), f) for f in (e - 1, e, e + 1))
        level_before = level(before) / (level(cue.low[stop_k - m:stop_k]) or 1.0)
    else:
        level_before = None  # too little sounded before the hole to tell
    if not cue.first * FRAME < stop_k < len(cue.samples) - EDGE:
        return None
    n = min(2 * FRAME, until - at - EDGE, len(cue.low) - stop_k - LOST - EDGE)
    if n < FRAME // 2:
        return None
    i = at + EDGE
    seg = low[i:i + n]

    def fit(d):
        j = stop_k + d + EDGE
        return ncc(seg, cue.low[j:j + n])
    # Wine goes on a little past the sample it stopped at (it drops part of a period). A
    # ringing cue fits itself a period later too, but not at the level it had before.
    coarse = sorted(((fit(d), d) for d in range(-SLACK, LOST + scraps + 1, 2)), reverse=True)
    for score, d in coarse[:8]:
        score, d = max((fit(e), e) for e in (d - 1, d, d + 1))
        if score <= NAMED:
            break
        j = stop_k + d + EDGE
        ratio = level(seg) / (level(cue.low[j:j + n]) or 1.0) / (level_before or 1.0)
        if level_before is None or 1 / LEVEL < ratio < LEVEL:
            return at - (stop_k + d) - start, at - stopped - d, score, ratio
    return None


def level(x):
    return (sum(map(operator.mul, x, x)) / len(x)) ** 0.5 if len(x) else 0.0


def resumes(low, renv, cue, start, frame):
    """Whether the sound at frame is the cue (its sample 0 at sample start) going on from
    another place: after a gap in which the sound server handed over nothing, or past a stretch
    it lost or repeated (a loaded machine). Returns how many samples later the cue now lies
    (less than 0: earlier), or None."""
    f0 = start // FRAME
    at = frame + 2  # clear of the frame where the two meet
    n = 12
    here = renv[at:at + n]
    if len(here) < n:
        return None
    # The nearest place that fits: a cue that repeats itself (a bell's strikes) fits as well
    # a strike later.
    here_k = at - f0
    fits = [(ncc(here, cue.env[k:k + n]), k)
            for k in range(max(cue.first, here_k - 40), min(here_k + 40, len(cue.env) - n) + 1)]
    i = at * FRAME
    seg = low[i:i + FRAME]
    # The cue from its first frames again, after it had sounded for longer than that, is the
    # cue played anew, not going on.
    anew = [k for k in range(cue.first, cue.first + 4) if here_k - 2 - k > 4]
    for k in sorted((k for score, k in fits if score >= 0.8 and k not in anew),
                    key=lambda k: abs(k - here_k)):
        for lag in sorted(range(-FRAME // 2, FRAME // 2 + 1), key=abs):
            j = k * FRAME + lag
            ref = cue.low[j:j + FRAME]
            if j >= 0 and len(ref) == FRAME and ncc(seg, ref) > NAMED:
                return i - j - start
    return None


def parting(low, renv, cue, start, since, end):
    """The frame after since where the recording, which sounds the cue from sample start on
    (the cue's sample 0 lies there), stops being
    the cue (another cue took over: one sounds at a time), or end. Looked at every few frames
    and at every strike: the loudness against the cue's, taken on the recording's frame
    boundaries and scaled to it, and the waveform against the cue's, a few samples either way
    (two bells' strikes may fall together and look alike in loudness alone)."""
    f0 = -(-start // FRAME)
    offset = f0 * FRAME - start
    expect = envelope(cue.samples[offset:])
    begin = max(f0 + cue.first, since)
    probe = range(begin - f0, min(begin - f0 + 20, len(expect), end - f0))
    gain = (sum(renv[f0 + j] * expect[j] for j in probe) /
            (sum(expect[j] ** 2 for j in probe) or 1.0))
    off = 0
    for f in range(begin + 1, end):
        k = f - f0
        want = gain * expect[k] if k < len(expect) else 0.0
        if abs(renv[f] - want) > 0.35 * max(want, renv[f]) + SILENT:
            off += 1
            if off == 3:
                # It took over a few frames before it stood out.
                return max(begin + 1, f - 8)
            continue
        off = 0
        strike = renv[f] > 1.5 * renv[f - 1] + SILENT
        if renv[f] >= LOUD and k < len(expect) and (strike or k % 5 == 0):
            i = f * FRAME
            ref = cue.low[i - start:i - start + FRAME]
            if len(ref) == FRAME and max(
                    ncc(low[i + lag:i + lag + FRAME], ref) for lag in range(-20, 21)) < NAMED:
                return max(begin + 1, f - (1 if strike else 6))
    return end


def margins_line(margins):
    """The closest margins of a hearing, in one line that tools/repeat-tests.sh reads."""
    return (f"CUE MARGINS weakest_match={margins['weakest']:.3f} "
            f"at={margins['weakest_at']:.2f} "
            f"held_back_ms={round(margins['held'] / RATE * 1000)}")


def check_round(heard, cards, cue_list, log):
    """heard (as hear() tells it) is New Game, cards flips and Next Round: the opening cue,
    a card cue for each flip, the end-of-round bell and the next-round bell, in that order and
    nothing else, the end-of-round bell cut at least 0.3 s short."""
    names = [h[0] for h in heard]
    want = [harness.OPENING] + [harness.CARD] * cards + [harness.END_OF_ROUND, harness.NEXT_ROUND]

    def runs(seq):
        out = []
        for n in seq:
            if out and out[-1][0] == n:
                out[-1][1] += 1
            else:
                out.append([n, 1])
        return ", ".join(n if k == 1 else f"{n} x {k}" for n, k in out)
    check(names == want, f"heard {runs(names) or 'nothing'}; wanted {runs(want)}")
    bell2 = next(c for c in cue_list if c.name == harness.END_OF_ROUND)
    rang = heard[-1][1] - heard[-2][1]
    log(f"heard {runs(names)}; the end-of-round bell rang {rang:.2f} s of its "
        f"{bell2.duration:.2f} s before the next-round bell")
    check(rang <= bell2.duration - 0.3,
          "the next-round bell did not cut the end-of-round bell short")


def loudest(rec):
    return max((abs(v) for v in rec), default=0)
