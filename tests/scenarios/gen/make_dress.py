#!/usr/bin/env python3
"""Writes tests/scenarios/dress.txt: the dress-up scene of a returning
player. It starts from the state files in dress_data (stage 3 with 01-01
bought for the replay, 3,500 medals, 5 gems, and outfit 4 released by a
normal ending but not yet seen), since an ending by play would take
minutes. Run it again after changing the road; the script it writes is
committed, so the tests need no Python."""
import pathlib

from road import Script, H, W

MENU_DRESS = "/-1/3/3/0"           # bottom menu -> dress-up button -> its button
DRESS = "/-1"                      # the dress-up scene's layer
ICON = DRESS + "/2/3/10%02d"       # frame -> icon strip -> outfit icon
RETURN = DRESS + "/14"
MENU_DATA = "/-1/3/4/0"
BOOK_LIST = "/-1/20/300/301/4/30"  # the collection book's list
REPLAY = "/-1/1"                   # the story player in the replay scene

# The medal popup's picture (734 x 740) stands centred on the screen; its
# buy button 152 points above the picture's foot.
BUY_X, BUY_Y = W / 2, H / 2 - 370 + 152

s = Script()
s.say("# The dress-up scene, written by gen/make_dress.py: opened from the bottom")
s.say("# menu with the badge of a released outfit, the release overlay played to")
s.say("# its end, outfit 2 bought with medals (the buy press tapped twice) and so")
s.say("# worn, the return to a new main screen without the badge, and a replayed")
s.say("# story with the heroine in the outfit. The state files are checked.")
s.say("# A prepared player: an ending by play would take minutes.")
s.say("# data: dress_data")
s.say("frames 2")
s.say("wait 6")
s.say("tap 375 700")
s.say("wait 2")
s.say("dump tree dress_main.json")
s.say(f"tapnode {MENU_DRESS}")
s.say("wait 1")
s.say("dump tree dress_overlay.json")
s.say("screenshot dress_overlay.png")
s.say("# the overlay ends 2.21 s after the scene was built")
s.say("wait 2")
s.say("dump tree dress_scene.json")
s.say("screenshot dress_scene.png")
s.say("# outfit 2 costs 3,000 medals; the second press finds the popup gone")
s.say(f"tapnode {ICON % 2}")
s.say("wait 1")
s.say("dump tree dress_offer.json")
s.say(f"tap {BUY_X:.2f} {BUY_Y:.1f}")
s.say(f"tap {BUY_X:.2f} {BUY_Y:.1f}")
s.say("wait 1")
s.say("dump tree dress_bought.json")
s.say("screenshot dress_bought.png")
s.say(f"tapnode {RETURN}")
s.say("wait 1.5")
s.say("dump tree dress_back.json")
s.say("# 01-01 replayed from the book: the heroine wears outfit 2")
s.say(f"tapnode {MENU_DATA}")
s.say("wait 1")
s.say(f"tapnode {BOOK_LIST}/400")
s.say("wait 1.5")
s.say("# the heroine speaks from the third line on")
for _ in range(2):
    s.say(f"tapnode {REPLAY}/4/0/5")
    s.say("wait 0.5")
s.say("dump tree dress_story.json")
s.say("screenshot dress_story.png")
s.read_story(REPLAY, taps=10)
s.say("wait 1.5")
s.say("dump tree dress_end.json")

out = pathlib.Path(__file__).resolve().parent.parent / "dress.txt"
out.write_text(s.text())
