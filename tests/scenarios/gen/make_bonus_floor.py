#!/usr/bin/env python3
"""Writes tests/scenarios/bonus_floor.txt and bonus_floor/again.txt: a new
player's first login calendar with the game running beneath it (the first
piece falls and is saved before the result opens), then the floor filled by
time away,
the bonus stage bought from the menu and shaken to leave more than 20
pieces, and the game started again on what it saved: the same pieces lie on
the floor. The scripts it writes are committed, so the tests need no Python."""
import pathlib

from road import LOGIN_CLOSE, Script

MENU_SHOP = "/-1/3/2/0"            # bottom menu -> shop button -> its button
ITEM_PLAY = "/-1/28/300/301/1"     # item popup -> backdrop -> picture -> play
SHAKES = 8

s = Script()
s.say("# Written by gen/make_bonus_floor.py: the game runs beneath the first login")
s.say("# calendar, and the food a bonus stage leaves above 20 survives a restart.")
s.say("# then: bonus_floor/again.txt")
s.say("frames 2")
s.say("wait 6")
s.say("tap 375 700")
s.say("wait 1.5")
s.read_story()
s.read_story()
s.say("wait 1")
for _ in range(3):
    s.say("tapnode /-1/22/2")
    s.say("wait 1.5")
s.say("tapnode /-1/22/3")
# the calendar is up over the running game: the first piece falls 2.5 s
# after the pager closed, as the calendar's stamp ends, and is saved; the
# result that follows stops the game until its close
s.say("wait 1.5")
s.say("dump tree bf_calendar.json")
s.say("screenshot bf_calendar.png")
s.say("wait 1.3")
s.say("dump tree bf_result.json")
s.say("dump state bf_calendar_state.json")
s.say("wait 0.4")
s.say(f"tapnode {LOGIN_CLOSE}")
s.say("wait 0.5")
s.fill_floor()
s.say("dump state bf_full_state.json")
s.say(f"tapnode {MENU_SHOP}")
s.say("wait 1")
s.say(f"tapnode {ITEM_PLAY}")
s.say("wait 4")  # the 3-2-1 before the shaking
for _ in range(SHAKES):
    s.say("shake")
    s.say("wait 1")
s.say("wait 4")  # the bonus stage ends and the game runs again
s.say("dump tree bf_after_bonus.json")
s.say("dump state bf_after_bonus_state.json")
s.say("quit")

again = Script()
again.say("# Written by gen/make_bonus_floor.py: the second start of bonus_floor.txt.")
again.say("frames 2")
again.say("wait 6")
again.say("tap 375 700")
again.say("wait 2")
again.say("dump tree bf_again.json")
again.say("dump state bf_again_state.json")
again.say("screenshot bf_again.png")

here = pathlib.Path(__file__).resolve().parent.parent
(here / "bonus_floor.txt").write_text(s.text())
(here / "bonus_floor" / "again.txt").write_text(again.text())
