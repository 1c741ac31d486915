"""The windows' layout as the end-to-end runs hold the program to it: e2e.py through the
accessibility bus, the Wine runs (tests/wine/zip_e2e.py, setup_e2e.py) off screenshots. Places
in twips (15 to a pixel at 96 dpi) from the top-left of the client area, sizes in pixels.

The numbers are written out here on purpose, not read from flipper/faclayout.h: they are the
tests' own statement of the layout, an oracle the program's tables are held against."""

# Client areas in pixels.
TITLE_CLIENT = (729, 670)
GAME_CLIENT = (830, 470)
ABOUT_CLIENT = (386, 267)

# The review frame fraFAC's left edge in the game window; its top is 0.
FRA = 8040

# The game window's controls (Left, Top, Width, Height); imgFAC2 in fraFAC's coordinates.
GAME = {
    "Image2": (5040, 120, 2715, 2085),  # the title logo, at natural size
    "lblClock": (5790, 2400, 1215, 495),
    "cmdFlip": (5790, 3120, 1215, 495),
    "lblRound": (6030, 4080, 735, 495),
    "cmdRound": (5790, 4800, 1215, 495),
    "lblKI": (5910, 6120, 975, 450),
    "cboKI": (5910, 6120, 1250, 480),
    "cmdPick": (9180, 6360, 1935, 495),
    "imgFAC": (130, 130, 3960, 5900),  # the cover over the main card
    "imgFAC2": (140, 150, 3960, 5895),
}
# The entry labels of each panel, lblPos first, in the order of the card's fields.
MAIN_ENTRIES = [(2400, 1600, 1680, 255), (1380, 990, 495, 250), (3120, 990, 960, 250),
                (2400, 1290, 1635, 255), (1400, 1930, 495, 255), (3330, 1930, 495, 250),
                (1400, 2230, 495, 255), (3330, 2230, 495, 250), (830, 2560, 495, 255),
                (2160, 2560, 495, 250), (3550, 2560, 495, 250), (150, 2880, 3930, 960),
                (150, 3900, 3930, 1050), (150, 5000, 3930, 1020)]
REVIEW_ENTRIES = [(2390, 1600, 1680, 255), (1350, 980, 495, 255), (3120, 980, 960, 255),
                  (2400, 1290, 1635, 255), (1400, 1940, 495, 255), (3340, 1940, 495, 255),
                  (1400, 2230, 495, 255), (3340, 2230, 495, 255), (840, 2560, 495, 255),
                  (2175, 2560, 495, 255), (3555, 2560, 495, 255), (150, 2880, 3930, 960),
                  (150, 3900, 3930, 1050), (150, 4995, 3930, 1020)]

# The About window's product logo, at natural size.
PIC_ICON = (240, 360, 1095, 1095)


def px(twips):
    return (twips + 7) // 15


def pixels(t, dx=0, dy=0):
    """A place in twips, moved by (dx, dy) twips, in pixels."""
    left, top, width, height = t
    return (px(left + dx), px(top + dy), px(width), px(height))
