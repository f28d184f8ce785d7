#!/usr/bin/env python3
"""Writes tests/scenarios/login_bonus.txt and the state files it starts from
(tests/scenarios/login_bonus_data/): a returning player on stage 1 with 12
gems, whose last login bonus was streak day 2 on 30 December. The run
starts on 1 January 00:00 UTC, still the game day of 31 December: the
title's start opens the calendar for day 3 across the year's end, its result
closes and the game runs; a day later a return to the foreground gives day
4. Run it again after changing the scenario; what it writes is committed."""
import pathlib

from road import LOGIN_CLOSE, Script

HERE = pathlib.Path(__file__).resolve().parent
DATA = HERE.parent / "login_bonus_data"

# 30 December 2025, 10:00 UTC.
LAST_LOGIN = 1767088800


def plist(values):
    rows = "".join(f"\t<key>{k}</key>\n\t<string>{v}</string>\n" for k, v in sorted(values.items()))
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
            '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">\n'
            f'<plist version="1.0">\n<dict>\n{rows}</dict>\n</plist>\n')


def write_data():
    DATA.mkdir(exist_ok=True)
    main = {"CharaComplete": 0, "CharaStageNow": 1, "DBVersion": 1, "EvolutionCount": 0,
            # the first play is over (bit 0) and stage 1's first story was seen
            "InitializePlay": 1, "ShowAttention": 0, "UnlockForK": 0, "UnlockStoryNow": 1}
    for stage in range(1, 12):
        main[f"UnlockStory{stage:02d}"] = 1 if stage == 1 else 0
    sub = {"CharaTapCount": 0, "Experience": 0, "FoodNormal": 0, "FoodNormalTimer": "9999999999.000000",
           "FoodSpecial": 3, "ItemGem": 12, "ItemMedal": 0}
    game = {"Language": 0, "LoginDays": 2, "LoginTimeT": LAST_LOGIN}
    (DATA / "CV_data_main").write_text(plist(main))
    (DATA / "CV_data_sub").write_text(plist(sub))
    (DATA / "CV_data_game").write_text(plist(game))


def write_script():
    s = Script()
    s.say("# The daily login bonus of a returning player, written by gen/make_login_bonus.py.")
    s.say("# It starts from prepared state files: the bonus needs a player with a")
    s.say("# past login, and a new player's road to the main screen would only add time.")
    s.say("# data: login_bonus_data")
    s.say("frames 2")
    s.say("wait 6")
    s.say("tap 375 700")
    s.say("# the calendar opens with the main screen, during its fade")
    s.say("wait 1")
    s.say("dump tree login_calendar.json")
    s.say("wait 3")
    s.say("dump tree login_result.json")
    s.say("screenshot login_result.png")
    s.say(f"tapnode {LOGIN_CLOSE}")
    s.say("wait 1")
    s.say("dump tree login_running.json")
    s.say("# the same game day: a return to the foreground opens nothing")
    s.say("background")
    s.say("clock +600")
    s.say("foreground")
    s.say("wait 1")
    s.say("dump tree login_same_day.json")
    s.say("# the next game day")
    s.say("background")
    s.say("clock +86400")
    s.say("foreground")
    s.say("wait 1")
    s.say("dump tree login_next_calendar.json")
    s.say("screenshot login_next_calendar.png")
    s.take_login_bonus()
    s.say("wait 0.5")
    s.say("dump tree login_next_running.json")
    s.say("dump missing login_missing.json")
    (HERE.parent / "login_bonus.txt").write_text(s.text())


write_data()
write_script()
