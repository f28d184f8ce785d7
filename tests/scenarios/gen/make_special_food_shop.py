#!/usr/bin/env python3
"""Writes tests/scenarios/special_food_shop.txt: from a new player's first
run, the special food used from the menu until the stock is empty, the
refill by a watched video, then the gem shop opened from the menu's balloon,
gems earned there by video; the shop sells nothing. The script it writes is committed, so the tests need no Python."""
import pathlib

from road import Script

EXPL = "/-1/3/0/1"          # bottom menu -> special-food button -> its button
REFILL = "/-1/19/0/300/301"  # refill holder -> popup -> backdrop -> picture
REFILL_GET = "/-1/19/1/300/301"
BALLOON = "/-1/3/2/1"        # bottom menu -> shop button -> gem balloon
SHOP = "/-1/25/300/301"
GET = "/-1/33/300/301"

s = Script()
s.say("# Written by gen/make_special_food_shop.py: the special food used up from the")
s.say("# menu, refilled by a watched video, then the gem shop from the menu's balloon:")
s.say("# gems by video; the shop sells nothing.")
s.start_new_game()
s.say("dump tree sf_start.json")
for n in range(3):
    s.say(f"tapnode {EXPL}")
    s.say("wait 2.5")  # the gauge takes the treat and lets the game go on
    if n == 1:
        # the second treat crosses stage 1's half mark: its story first
        s.say("wait 1")
        s.read_story()
        s.say("wait 1")
s.say("wait 0.5")
s.say("dump tree sf_empty.json")
s.say("host video ready")
s.say(f"tapnode {REFILL}/3")
s.say("host video complete")
s.say("wait 1")
s.say("dump tree sf_refilled.json")
s.say("wait 1.5")  # the item-received popup's close button flies in
s.say(f"tapnode {REFILL_GET}/1")
s.say("wait 1")
s.say("dump tree sf_after.json")
s.say(f"tapnode {BALLOON}")
s.say("wait 1")
s.say("dump tree shop_open.json")
s.say(f"tapnode {SHOP}/1/20")
s.say("host video complete")
s.say("wait 1.5")
s.say("dump tree shop_video.json")
s.say("wait 1.5")
s.say(f"tapnode {GET}/1")
s.say("wait 1")
s.say("dump tree shop_after_video.json")
s.say("screenshot shop.png")
s.say(f"tapnode {SHOP}/0")
s.say("wait 1")
s.say("dump tree shop_closed.json")
s.say("dump calls shop_calls.json")
s.say("dump missing shop_missing.json")

out = pathlib.Path(__file__).resolve().parent.parent / "special_food_shop.txt"
out.write_text(s.text())
