#!/usr/bin/env python3
"""Writes tests/scenarios/main_road.txt: a new player's road from the title
to stage 2, driven by the main screen's fixed tags and the food's landing
area. Run it again after changing the road; the script it writes is
committed, so the tests need no Python.

Design space of the default 1080x1920 frame: 751.5 x 1336, centre
(375.75, 668). Food lands with x in [30, w-30] and y in [h/2-465, h/2+110].
"""
import pathlib

W, H = 751.5, 1336.0
STORY = "/-1/12"           # the story player on the main layer
RIGHT = STORY + "/4/0/5"   # talk window -> frame -> right arrow
CLOSE = STORY + "/4/0/7"   # talk window -> frame -> close

out = []


def say(line=""):
    out.append(line)


def read_story(taps=12):
    """Steps a story to its last line and closes it. Extra taps on the hidden
    arrow of the last line, or during a white flash, change nothing."""
    say("wait 1.2")  # the speakers fade in before the window shows
    for _ in range(taps):
        say(f"tapnode {RIGHT}")
        say("wait 0.5")
    say("wait 2")
    say(f"tapnode {CLOSE}")
    say("wait 0.5")


def slide():
    """One finger over the whole landing area, row by row, in one frame."""
    y0, y1 = H / 2 - 465, H / 2 + 110
    say(f"press 30 {y0:.1f}")
    y, row = y0, 0
    while y <= y1:
        xs = [30 + 15 * i for i in range(int((W - 60) / 15) + 1)]
        if row % 2:
            xs.reverse()
        for x in xs:
            say(f"move {x:.1f} {y:.1f}")
        y += 15
        row += 1
    say(f"release 30 {y1:.1f}")


say("# A new player's main road, written by gen/make_main_road.py: the title,")
say("# the opening and stage 1's first story, the help pager on the first play,")
say("# food falling and fed by sliding, the half mark's story, food caught up")
say("# after time away, the full mark's evolution with its popup, and stage 2's")
say("# first story. Each step dumps the tree (and the state files are checked).")
say("frames 2")
say("wait 6")
say("tap 375 700")
say("wait 1.5")
say("dump tree road_opening.json")
read_story()
say("dump tree road_story1.json")
read_story()
say("wait 1")
say("dump tree road_help.json")
for _ in range(3):
    say("tapnode /-1/22/2")
    say("wait 1.5")
say("dump tree road_help_last.json")
say("tapnode /-1/22/3")
say("wait 1")
say("dump tree road_running.json")
say("# 20 pieces fall in 50 s; fifteen of them reach the half mark")
say("wait 52")
say("dump tree road_floor.json")
slide()
say("wait 1")
say("dump tree road_story2.json")
read_story()
say("wait 0.5")
say("dump tree road_after_story2.json")
say("# a minute away: the floor fills up to 20 at once on the return")
say("background")
say("clock +60")
say("foreground")
say("wait 0.5")
say("dump tree road_caught_up.json")
slide()
say("# the full mark: 0.2 s, the flash, 2 s later the popup")
say("wait 2")
say("dump tree road_flash.json")
say("wait 5")
say("dump tree road_evolution.json")
say("tapnode /-1/24/300/301/2")
say("wait 1")
say("dump tree road_stage2_story.json")
read_story()
say("wait 1")
say("dump tree road_stage2.json")
say("dump calls road_calls.json")
say("dump missing road_missing.json")

here = pathlib.Path(__file__).resolve().parent
(here.parent / "main_road.txt").write_text("\n".join(out) + "\n")
