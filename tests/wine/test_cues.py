#!/usr/bin/env python3
"""How cues.py tells a recording into the game's cues, on recordings mixed here from the
game's wave files (named by their roles in the build's harness.env) the way a sound server
plays them: one cue at a time, a new one cutting the one sounding, at a gain, late by some
milliseconds, now and then with a dropout."""

import array
import os
import sys
import tempfile
import unittest
import wave

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE_ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path[:0] = [HERE, os.path.join(SOURCE_ROOT, "tests", "e2e"),
                os.path.join(SOURCE_ROOT, "tests")]
import cues  # noqa: E402
import harness  # noqa: E402
from harness import CARD, END_OF_ROUND, NEXT_ROUND, OPENING  # noqa: E402
from xdesk import Failure  # noqa: E402

CUES = {n: cues.Cue(os.path.join(harness.SOUNDS_DIR, n)) for n in harness.CUE_FILES}


def mix(plays, length, gain=0.6, dropout=None):
    """A recording of `length` s in which each (name, at s) starts there and sounds until the
    next one starts (or to its end); dropout = (at s, lost s): the server hands over nothing for
    that long and then goes on where it was (or, for a lost time below 0, goes on that much
    further on at once). A cue starting at a fraction of a sample (as
    Wine's mixer starts them) is sampled between its own samples."""
    rec = array.array("h", bytes(2 * int(length * cues.RATE)))
    for k, (name, at) in enumerate(plays):
        x = CUES[name].samples if isinstance(name, str) else name
        i0 = int(at * cues.RATE)
        frac = at * cues.RATE - i0
        if frac > 0.01:
            x = array.array("h", (int((1 - frac) * a + frac * b) for a, b in zip(x, x[1:])))
        stop = int(plays[k + 1][1] * cues.RATE) if k + 1 < len(plays) else len(rec)
        for j in range(min(len(x), stop - i0)):
            rec[i0 + j] = int(x[j] * gain)
    if dropout:
        at, lost = (int(v * cues.RATE) for v in dropout)
        if lost > 0:
            rec = rec[:at] + array.array("h", bytes(2 * lost)) + rec[at:len(rec) - lost]
        else:  # lost without a gap: what follows comes early
            rec = rec[:at] + rec[at - lost:] + array.array("h", bytes(-2 * lost))
    return rec


def sine(hz, seconds):
    import math
    return array.array("h", (int(20000 * math.sin(2 * math.pi * hz * i / cues.RATE))
                             for i in range(int(seconds * cues.RATE))))


class HearTest(unittest.TestCase):
    def hear(self, rec):
        return cues.hear(rec, list(CUES.values()), lambda _: None)

    def test_heard(self):
        rows = [
            ("a round's end: cards, the bell, Next Round cutting it",
             [(OPENING, 0.13), (CARD, 2.71), (CARD, 3.25), (CARD, 3.93),
              (END_OF_ROUND, 4.47), (NEXT_ROUND, 5.02)], 7.0, None, 0.6),
            ("a card cue cutting the opening cue",
             [(OPENING, 0.05), (CARD, 1.02)], 2.0, None, 0.6),
            ("Next Round on an end-of-round strike: alike in loudness",
             [(END_OF_ROUND, 0.1), (NEXT_ROUND, 0.7)], 2.5, None, 0.6),
            ("a quiet device", [(CARD, 0.2), (NEXT_ROUND, 0.8)], 2.5, None, 0.08),
            ("a dropout in the opening cue is no new cue",
             [(OPENING, 0.1), (CARD, 2.6)], 3.2, (1.2, 0.08), 0.6),
            ("a stretch of the opening cue lost is no new cue",
             [(OPENING, 0.1), (CARD, 2.6)], 3.2, (0.9, -0.045), 0.6),
            ("started at fractions of a sample",
             [(CARD, 0.2 + 0.5 / cues.RATE), (CARD, 0.8 + 0.3 / cues.RATE),
              (END_OF_ROUND, 1.4 + 0.7 / cues.RATE)], 3.0, None, 0.6),
            ("a card cue cut within 2 ms sounds once",
             [(CARD, 0.3), (CARD, 0.302)], 1.0, None, 0.6),
            # Wine's output skipping: a hole, then the cue going on where it was.
            ("a hole in a bell after its strikes is no new cue",
             [(END_OF_ROUND, 0.1), (NEXT_ROUND, 2.4)], 4.0, (1.0, 0.04), 0.6),
            ("a hole in a bell just before a strike is no new cue",
             [(END_OF_ROUND, 0.1), (NEXT_ROUND, 2.4)], 4.0, (0.395, 0.04), 0.6),
            ("a card cue held back 140 ms after its first 10 ms is one card cue",
             [(CARD, 0.3), (CARD, 0.9)], 1.5, (0.31, 0.14), 0.6),
            ("a hole in the opening cue's soft start, before its loudest early moment, is no "
             "new cue", [(OPENING, 0.1), (CARD, 2.6)], 3.2, (0.21, 0.05), 0.6),
        ]
        for name, plays, length, dropout, gain in rows:
            with self.subTest(name):
                heard = self.hear(mix(plays, length, gain, dropout))
                want = [p[0] for p in plays]
                if name.endswith("sounds once"):
                    want = want[1:]
                self.assertEqual([h[0] for h in heard], want)
                # Each named where it began, within the 20 ms of a frame either way; after a
                # dropout, that much later.
                starts = [p[1] + (dropout[1] if dropout and p[1] > dropout[0] else 0)
                          for p in plays][-len(want):]
                for h, at in zip(heard, starts):
                    self.assertAlmostEqual(h[1], at, delta=0.02, msg=h[0])

    def test_round(self):
        """What the zip run wants of a round (here of four flips): check_round on what hear()
        tells apart."""
        card = [(CARD, 2.5 + 0.6 * k) for k in range(3)]
        bells = [(END_OF_ROUND, 4.3), (NEXT_ROUND, 4.8)]
        rows = [
            ("a round", [(OPENING, 0.1)] + card + bells, None, None),
            ("a card cue split by a hole: the second part 0.15 s after the first",
             [(OPENING, 0.1)] + card + bells, (3.105, 0.145), None),
            ("the end-of-round bell with a hole after its second strike",
             [(OPENING, 0.1)] + card + bells, (4.6, 0.04), None),
            ("a card cue played twice for one flip",
             [(OPENING, 0.1)] + card[:2] + [(CARD, 3.25)] + card[2:] + bells, None,
             f"heard {OPENING}, {CARD} x 4, {END_OF_ROUND}, {NEXT_ROUND}; wanted {OPENING}, "
             f"{CARD} x 3, {END_OF_ROUND}, {NEXT_ROUND}"),
            ("a card cue cut after 20 ms and played again from its start 0.15 s later",
             [(OPENING, 0.1)] + card[:1] + [(CUES[CARD].samples[:882], 3.1),
                                            (CARD, 3.25)] + card[2:] + bells, None,
             f"heard {OPENING}, {CARD} x 4, {END_OF_ROUND}, {NEXT_ROUND};"),
            ("the opening cue started again 0.3 s after it began",
             [(OPENING, 0.1), (OPENING, 0.4)] + card + bells, None,
             f"heard {OPENING} x 2, {CARD} x 3,"),
            ("the opening cue started again 50 ms after a hole cut its first 0.1 s",
             [(CUES[OPENING].samples[:4410], 0.1), (OPENING, 0.25)] + card + bells, None,
             f"heard {OPENING} x 2, {CARD} x 3,"),
            ("a card cue missing", [(OPENING, 0.1)] + card[:2] + bells, None,
             f"heard {OPENING}, {CARD} x 2,"),
            ("a wrong cue for a flip",
             [(OPENING, 0.1)] + card[:2] + [(NEXT_ROUND, 3.7)] + bells, None,
             f"heard {OPENING}, {CARD} x 2, {NEXT_ROUND}, {END_OF_ROUND}"),
            ("the bells the wrong way round",
             [(OPENING, 0.1)] + card + [(NEXT_ROUND, 4.3), (END_OF_ROUND, 4.8)],
             None, f"heard {OPENING}, {CARD} x 3, {NEXT_ROUND}, {END_OF_ROUND};"),
            ("the end-of-round bell not cut by Next Round",
             [(OPENING, 0.1)] + card + [(END_OF_ROUND, 4.3), (NEXT_ROUND, 6.5)],
             None, "the next-round bell did not cut the end-of-round bell short"),
        ]
        for name, plays, dropout, fault in rows:
            with self.subTest(name):
                length = plays[-1][1] + 2.0
                heard = self.hear(mix(plays, length, 0.6, dropout))
                if fault:
                    with self.assertRaises(Failure) as caught:
                        cues.check_round(heard, 3, list(CUES.values()), lambda _: None)
                    self.assertIn(fault, str(caught.exception))
                else:
                    cues.check_round(heard, 3, list(CUES.values()), lambda _: None)

    def test_recorded(self):
        """Recordings of the zip run under load (recorded/), each with the cues it holds."""
        rows = [
            # 0.78 s into the opening cue Wine sent 6 ms of it between holes of 15 and 20 ms;
            # then the first flip's card cue cut it.
            # A hole of 50 ms 0.11 s into the opening cue, before its loudest early moment.
            ("start-hole-in-its-rise.wav", [OPENING, CARD]),
            ("start-scrap-between-holes.wav", [OPENING, CARD]),
        ]
        for name, want in rows:
            with self.subTest(name), wave.open(os.path.join(HERE, "recorded", name)) as w:
                rec = array.array("h", w.readframes(w.getnframes()))
                self.assertEqual([h[0] for h in self.hear(rec)], want)

    def test_not_heard(self):
        rows = [
            ("silence", [], False),
            ("a sound that is none of the cues", [(sine(1000, 0.3), 0.2)], True),
            ("the opening cue stopped in its soft start, and nothing after",
             [(CUES[OPENING].samples[:4410], 0.2)], True),
        ]
        for name, plays, fails in rows:
            with self.subTest(name):
                rec = mix(plays, 1.0)
                if fails:
                    with self.assertRaises(Failure):
                        self.hear(rec)
                else:
                    self.assertEqual(self.hear(rec), [])
                    self.assertEqual(cues.loudest(rec), 0)

    def test_onsets_as_the_recording_grows(self):
        """Onsets, reading a recording while it is written in pieces of any size, counts the
        stretches that stretches() finds in the whole, and the silence at its end: a count one
        short would hold a click back, one over would let it cut a cue."""
        card = [(CARD, 2.5 + 0.6 * k) for k in range(3)]
        plays = [(OPENING, 0.1)] + card + [(END_OF_ROUND, 4.3), (NEXT_ROUND, 4.8)]
        rec = mix(plays, 7.0, 0.6, (3.105, 0.145))
        stereo = array.array("h", (v for v in rec for _ in range(2))).tobytes()
        env = cues.envelope(rec)
        whole = cues.stretches(env)
        with tempfile.TemporaryDirectory() as work:
            path = os.path.join(work, "heard.raw")
            with open(path, "wb") as out:
                onsets, counts, at, step = cues.Onsets(path), [], 0, 1
                while at < len(stereo):
                    step = step * 7 % 40009 + 3  # odd sizes: frames and samples cut anywhere
                    out.write(stereo[at:at + step])
                    out.flush()
                    at += step
                    counts.append(onsets.poll())
                onsets.close()
        self.assertEqual(counts, sorted(counts))
        self.assertEqual(counts[-1], len(whole))
        self.assertGreaterEqual(len(whole), 5)
        self.assertEqual(onsets.silent_for(), (len(env) - whole[-1][1]) * cues.FRAME / cues.RATE)
        self.assertGreater(onsets.silent_for(), 0.5)


if __name__ == "__main__":
    unittest.main()
