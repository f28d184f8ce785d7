#!/usr/bin/env python3
"""Writes tests/scenarios/databook.txt: the collection book of a returning
player. It starts from the state files in databook_data (stage 3, the
stories of stages 1 and 2 and stage 3's first one seen, 01-01 bought,
550 medals and 5 gems), since reaching that by play would take minutes of
feeding. Run it again after changing the road; the script it writes is
committed, so the tests need no Python."""
import pathlib

from road import Script, H, W

BOOK = "/-1/20"
LIST = BOOK + "/300/301/4/30"      # popup -> picture -> list layer -> scroll view
BOOK_CLOSE = BOOK + "/300/301/302"
MENU_DATA = "/-1/3/4/0"            # bottom menu -> book button -> its button
RESULT_CLOSE = "/-1/35/300/301/1"
REPLAY = "/-1/1"                   # the story player in the replay scene

# The medal popup's picture (734 x 740) stands centred on the screen; its
# buttons by their height in the picture.
POP_X, POP_Y0 = W / 2, H / 2 - 370
UNLOCK_Y = POP_Y0 + 152            # unlock, and the exchange button's second place
EXCHANGE_Y = POP_Y0 + 83           # the exchange button's first place

s = Script()
s.say("# The collection book, written by gen/make_databook.py: the book opened from")
s.say("# the bottom menu, 02-01 bought with medals (tapped twice), 02-02 bought with")
s.say("# medals made up by a gem (the pay press tapped twice), 02-01 replayed and")
s.say("# the way back to the same main screen, with the book still open and the")
s.say("# stage music again; the book closed and opened once more.")
s.say("# A prepared player: reaching stage 3 by play would take minutes.")
s.say("# data: databook_data")
s.say("frames 2")
s.say("wait 6")
s.say("tap 375 700")
s.say("wait 2")
s.say("dump tree databook_main.json")
s.say(f"tapnode {MENU_DATA}")
s.say("wait 1")
s.say("dump tree databook_open.json")
s.say("screenshot databook_open.png")

s.say("# 02-01 costs 300: paid with medals; the second tap finds the popup gone")
s.say(f"tapnode {LIST}/402")
s.say("wait 1")
s.say("dump tree databook_price.json")
s.say(f"tap {POP_X:.2f} {UNLOCK_Y:.1f}")
s.say(f"tap {POP_X:.2f} {UNLOCK_Y:.1f}")
s.say("wait 2")
s.say("dump tree databook_result.json")
s.say(f"tapnode {RESULT_CLOSE}")
s.say("wait 1")
s.say("dump tree databook_unlocked.json")

s.say("# 02-02 costs 300 with 250 left: one gem makes up the rest")
s.say(f"tapnode {LIST}/403")
s.say("wait 1")
s.say(f"tap {POP_X:.2f} {EXCHANGE_Y:.1f}")
s.say("wait 0.5")
s.say("dump tree databook_exchange.json")
s.say("screenshot databook_exchange.png")
s.say(f"tap {POP_X:.2f} {UNLOCK_Y:.1f}")
s.say(f"tap {POP_X:.2f} {UNLOCK_Y:.1f}")
s.say("wait 2")
s.say(f"tapnode {RESULT_CLOSE}")
s.say("wait 1")

s.say("# 02-01 is bought now: its tap replays it")
s.say(f"tapnode {LIST}/402")
s.say("wait 1")
s.say("dump tree databook_replay.json")
s.read_story(REPLAY)
s.say("wait 1.5")
s.say("dump tree databook_back.json")
s.say(f"tapnode {BOOK_CLOSE}")
s.say("wait 1")
s.say("dump tree databook_closed.json")
s.say(f"tapnode {MENU_DATA}")
s.say("wait 1")
s.say("dump tree databook_again.json")
s.say("dump calls databook_calls.json")

here = pathlib.Path(__file__).resolve().parent
(here.parent / "databook.txt").write_text(s.text())
