"""What the build knows that the test harnesses need: the file CMake writes
(cmake/harness.cmake) and hands every harness test in QOR_HARNESS. The one place a harness
learns the cue files, their order and roles, and the program's name and folders.

    import harness
    harness.CUE_FILES          # in playing order: opening, card, end of round, next round
    harness.CUE["card"]        # a cue's file by its role
    harness.PROGRAM, harness.PROGRAM_DIR
"""

import os
import shlex


def load(path=None):
    """KEY=value lines, the value quoted for the shell, as a dict."""
    path = path or os.environ.get("QOR_HARNESS")
    if not path:
        raise SystemExit("QOR_HARNESS is not set: give it the build folder's harness.env "
                         "(ctest passes it to every harness)")
    values = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.strip():
                key, _, value = shlex.split(line)[0].partition("=")
                values[key] = value
    return values


VALUES = load()
CUE_FILES = VALUES["QOR_CUE_FILES"].split()
CUE = dict(zip(VALUES["QOR_CUE_ROLES"].split(), CUE_FILES))
SOUNDS_DIR = VALUES["QOR_SOUNDS_DIR"]
VERSION = VALUES["QOR_VERSION"]
PROGRAM = VALUES["QOR_PROGRAM"]
PROGRAM_DIR = VALUES["QOR_PROGRAM_DIR"]
LAUNCHER_DIR = VALUES.get("QOR_LAUNCHER_DIR")
# The cues by role, for the harnesses that play the game and listen for each.
OPENING = CUE["opening"]
CARD = CUE["card"]
END_OF_ROUND = CUE["end_of_round"]
NEXT_ROUND = CUE["next_round"]
