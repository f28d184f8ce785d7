#!/usr/bin/env python3
"""Writes tests/scenarios/new_stage_story.txt and its data folder: a returning
player in stage 1 with both stories seen and the gauge ten short of full
takes a special food from the menu; the heroine evolves, the evolution popup
closes and stage 2's first story is read to its close. The kill-at-every-save
sweep runs it to kill the game before, during and after that story. Run it
again after changing the scenario; what it writes is committed."""
import pathlib
import re
import shutil

from road import Script

EXPL = "/-1/3/0/1"  # bottom menu -> special-food button -> its button

s = Script()
s.say("# Written by gen/make_new_stage_story.py: a returning player ten short of a")
s.say("# full gauge in stage 1 (both stories seen) takes a special food; the")
s.say("# heroine evolves, the popup closes and stage 2's first story is read to")
s.say("# its close. The state files are checked for the story's record and the")
s.say("# evolution count.")
s.say("# data: new_stage_story_data")
s.say("frames 2")
s.say("wait 6")
s.say("tap 375 700")
s.say("wait 2")
s.say(f"tapnode {EXPL}")
s.say("wait 2.5")  # the special food's own count-up comes before the full mark
s.evolve()
s.say("dump tree new_stage_story_main.json")
s.say("dump state new_stage_story_state.json")

here = pathlib.Path(__file__).resolve().parent
(here.parent / "new_stage_story.txt").write_text(s.text())

# The returning player's files, with both stage-1 stories seen and 290 of 300.
source, data = here.parent / "returning_player", here.parent / "new_stage_story_data"
data.mkdir(exist_ok=True)
changes = {"CV_data_main": {"UnlockStoryNow": "3", "UnlockStory01": "3"},
           "CV_data_sub": {"Experience": "290"}}
for f in source.iterdir():
    text = f.read_text()
    for key, value in changes.get(f.name, {}).items():
        text, n = re.subn(rf"(<key>{key}</key>\s*<string>)[^<]*(</string>)", rf"\g<1>{value}\g<2>", text)
        assert n == 1, (f.name, key)
    (data / f.name).write_text(text)
