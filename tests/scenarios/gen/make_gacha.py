#!/usr/bin/env python3
"""Writes tests/scenarios/gacha.txt: from a new player's main screen to the
gacha by the menu's gacha button, the free play through the machine and the
reveal, one more play by video from the result popup, and back to the main
screen. Run it again after changing the road; the script it writes is
committed, so the tests need no Python."""
import pathlib

from road import Script

MENU_GACHA = "/-1/3/1/1"      # main layer -> bottom menu -> gacha button -> its button
PLAY = "/-1/1/0"              # gacha layer -> play button -> its button
RETURN = "/-1/2"
RESULT = "/-1/3/300/301"      # result popup -> backdrop -> picture
AGAIN = RESULT + "/2"
CLOSE = RESULT + "/1"

s = Script()
s.say("# The gacha, written by gen/make_gacha.py: the menu's gacha button, the free")
s.say("# play with the machine's shake and the countdown to the result popup, a")
s.say("# video play from the popup's \"again\" button, the popup closed, and the")
s.say("# return to a new main screen. Each step dumps the tree; the state files")
s.say("# are checked.")
s.start_new_game()
s.say("dump tree gacha_main.json")
s.say(f"tapnode {MENU_GACHA}")
s.say("wait 1.5")
s.say("dump tree gacha_idle.json")
s.say("screenshot gacha_idle.png")
s.say("# the free play: spent and paid at the tap, then the 1.2 s shake")
s.say(f"tapnode {PLAY}")
s.say("wait 0.5")
s.say("dump tree gacha_shake.json")
s.say("# the countdown takes at most 10 s more, then the popup scales in")
s.say("wait 12")
s.say("dump tree gacha_result.json")
s.say("screenshot gacha_result.png")
s.say("host video ready")
s.say(f"tapnode {AGAIN}")
s.say("wait 0.5")
s.say("dump tree gacha_video.json")
s.say("host video complete")
s.say("wait 0.5")
s.say("dump tree gacha_video_play.json")
s.say("wait 12")
s.say("dump tree gacha_result2.json")
s.say(f"tapnode {CLOSE}")
s.say("wait 1")
s.say("dump tree gacha_closed.json")
s.say("screenshot gacha_closed.png")
s.say(f"tapnode {RETURN}")
s.say("wait 1.5")
s.say("dump tree gacha_back.json")
s.say("screenshot gacha_back.png")
s.say("dump calls gacha_calls.json")
s.say("dump missing gacha_missing.json")

here = pathlib.Path(__file__).resolve().parent
(here.parent / "gacha.txt").write_text(s.text())
