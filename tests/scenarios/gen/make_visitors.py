#!/usr/bin/env python3
"""Writes tests/scenarios/visitors.txt and the visitor timers of its data
folder: a returning player whose info visitor came due two hours ago meets it
once the game starts with a video ready, takes its offer, watches the video and gets the gems.
The other state files of visitors_data/ are those a new player has after the
opening, the first story and the help (Script.start_new_game), with the food
clock set to the run's start. Run it again after changing the scenario; what
it writes is committed, so the tests need no Python."""
import pathlib

from road import Script, W, H

START = 1767225600  # the scenario runner's --time
INFO_POPUP = "/-1/5120/300/301"  # the info visitor's offer: backdrop -> picture
GET_POPUP = "/-1/33/300/301"     # the item-received popup
SETTINGS_BUTTON = "/-1/4/3"      # upper menu -> settings
SETTINGS_CLOSE = "/-1/21/300/301/4"

s = Script()
s.say("# The info visitor's visit, written by gen/make_visitors.py. It starts from")
s.say("# the state files in visitors_data (a returning player whose info visitor is")
s.say("# long due and whose ad visitor comes 90 s after the start), so it needs no")
s.say("# progression: the title, the main screen with no video ready (the visitor")
s.say("# stays away), a video becomes ready (it still stays away: the game had")
s.say("# started without one), the settings popup opened and closed (the game")
s.say("# starts again with a video, and it walks in), the tap on it opens its")
s.say("# offer, the video is watched, the item popup shows and closes, and the game")
s.say("# runs again. The state files are checked for the gems and the long wait.")
s.say("# data: visitors_data")
s.say("frames 2")
s.say("wait 6")
s.say("tap 375 700")
s.say("wait 2")
s.say("dump tree visitors_no_video.json")
s.say("host video ready")
s.say("wait 1")
s.say("dump tree visitors_loaded.json")
s.say(f"tapnode {SETTINGS_BUTTON}")
s.say("wait 1")
s.say(f"tapnode {SETTINGS_CLOSE}")
s.say("wait 4.5")
s.say("dump tree visitors_standing.json")
# the standing figure's middle: (w/2 - 187, h/2 - 366)
s.say(f"tap {W / 2 - 187:.1f} {H / 2 - 366:.1f}")
s.say("wait 0.6")
s.say("dump tree visitors_offer.json")
s.say("screenshot visitors_offer.png")
s.say(f"tapnode {INFO_POPUP}/1")
s.say("wait 0.5")
s.say("dump tree visitors_video.json")
s.say("host video complete")
s.say("wait 0.6")
s.say("dump tree visitors_item.json")
s.say("wait 1.5")  # its close button comes in 0.5 s after the show
s.say(f"tapnode {GET_POPUP}/1")
s.say("wait 1")
s.say("dump tree visitors_running.json")
s.say("wait 6")
s.say("dump tree visitors_later.json")
s.say("dump calls visitors_calls.json")
s.say("dump missing visitors_missing.json")

here = pathlib.Path(__file__).resolve().parent
(here.parent / "visitors.txt").write_text(s.text())

# The visitors' timer starts: the info visitor's short wait (90 s) ended long
# ago, the ad visitor's starts with the run.
(here.parent / "visitors_data" / "UserDefault.plist").write_text(f"""<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>TimeNo20</key>
	<integer>{START - 7200}</integer>
	<key>TimeNo40</key>
	<integer>{START}</integer>
</dict>
</plist>
""")
