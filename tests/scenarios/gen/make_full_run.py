#!/usr/bin/env python3
"""Writes tests/scenarios/full_run.txt: a new player's whole game from an
empty data folder. Three runs through the eight stages, the branching question
answered 1, 2 and 3 in turn, the three extra stages fed to their endings, the
true ending after the third, and the opening of the run that follows. On the
way: the gacha's free play, the special food used up and refilled by video,
the gem shop (a video), a visitor's video offer and a new login
day before each run. Every story is read to its close and all food is fed by
sliding. The state files are dumped at each ending and checked. The script is
committed, so the tests need no Python."""
import pathlib

from road import CAPACITY, PER_FOOD, Script, W, H

START = 1767225600  # the scenario runner's --time: 1 January 2026 00:00 UTC
DAY = 86400

FORK = "/-1/14"
FORK_RIGHT = FORK + "/3/0/5"
QA = FORK + "/5/300/301"          # answer k is tag k + 1
CONFIRM = FORK + "/-1/300/301"
ENDING_STORY = "/-1/2"
REWARD = "/-1/4/300/301"
PETTING = "/-1/5/300/301"
MENU_GACHA = "/-1/3/1/1"
GACHA_PLAY = "/-1/1/0"
GACHA_RETURN = "/-1/2"
GACHA_CLOSE = "/-1/3/300/301/1"
EXPL = "/-1/3/0/1"
REFILL = "/-1/19/0/300/301"
REFILL_GET = "/-1/19/1/300/301"
BALLOON = "/-1/3/2/1"
SHOP = "/-1/25/300/301"
GET = "/-1/33/300/301"
INFO_POPUP = "/-1/5120/300/301"
# Experience of stage 1 after the three treats of the special food.
SPECIAL_EXP = 240


def feed(s, stage, start_exp=0):
    """Feeds a running stage from start_exp to its full gauge by slides; the
    half mark's story is read on the way when it lies ahead."""
    cap = CAPACITY[stage]
    foods = (cap - start_exp + PER_FOOD - 1) // PER_FOOD
    half = (cap // 2 - start_exp + PER_FOOD - 1) // PER_FOOD if start_exp < cap // 2 else -1
    eaten = 0
    while eaten < foods:
        s.fill_floor()
        s.slide()
        before = eaten
        eaten += 20
        if half >= 0 and before < half <= eaten and eaten < foods:
            eaten = half
            s.say("wait 1")
            s.read_story()
            s.say("wait 0.5")
    s.say("wait 0.5")


def new_login_day(s, day):
    """Away until 06:00 of the given day after the start: a new game day, so
    the login calendar opens on the return. The run starts before 05:00 of
    1 January, still the game day of 31 December: day 0 is the next one."""
    s.say("background")
    s.say(f"clock set {START + day * DAY + 6 * 3600}")
    s.say("foreground")
    s.say("wait 1")
    s.take_login_bonus()


def gacha(s):
    s.say("dump state fr_before_gacha_state.json")
    s.say(f"tapnode {MENU_GACHA}")
    s.say("wait 1.5")
    s.say(f"tapnode {GACHA_PLAY}")
    s.say("wait 12.5")
    s.say("dump tree fr_gacha_result.json")
    s.say(f"tapnode {GACHA_CLOSE}")
    s.say("wait 1")
    s.say(f"tapnode {GACHA_RETURN}")
    s.say("wait 1.5")
    s.say("dump state fr_after_gacha_state.json")


def shop(s):
    s.say(f"tapnode {BALLOON}")
    s.say("wait 1")
    s.say("host video ready")
    s.say(f"tapnode {SHOP}/1/20")
    s.say("host video complete")
    s.say("wait 3")
    s.say(f"tapnode {GET}/1")
    s.say("wait 1")
    s.say(f"tapnode {SHOP}/0")
    s.say("wait 1")
    s.say("host video unready")


def special_food(s):
    """Stage 1 from an empty gauge: the three treats (the second crosses the
    half mark), then the refill by video. Returns the experience reached."""
    for n in range(3):
        s.say(f"tapnode {EXPL}")
        s.say("wait 2.5")
        if n == 1:
            s.say("wait 1")
            s.read_story()
            s.say("wait 1")
    s.say("wait 0.5")
    s.say("host video ready")
    s.say(f"tapnode {REFILL}/3")
    s.say("host video complete")
    s.say("wait 2.5")
    s.say(f"tapnode {REFILL_GET}/1")
    s.say("wait 1")
    s.say("host video unready")


def fork(s, answer, prefix):
    s.say("wait 1.5")
    for _ in range(5):
        s.say(f"tapnode {FORK_RIGHT}")
        s.say("wait 0.3")
    s.say("wait 0.3")
    s.say(f"dump tree {prefix}_question.json")
    s.say(f"tapnode {QA}/{answer + 1}")
    s.say("wait 0.6")
    s.say(f"tapnode {CONFIRM}/1")
    s.say("wait 0.3")
    s.evolve()


def ending_reward(s, prefix, taps):
    s.say(f"dump tree {prefix}_story.json")
    s.read_story(ENDING_STORY, taps=taps)
    s.say("wait 5.2")
    s.say("tap 375 400")
    s.say("wait 1")
    s.say(f"dump tree {prefix}_reward.json")
    s.say(f"tapnode {REWARD}/1")
    s.say("wait 1")
    s.say(f"tapnode {PETTING}/5")
    s.say("wait 1.5")
    s.say(f"dump tree {prefix}_new_run.json")
    s.say(f"dump state {prefix}_state.json")


def stages_1_to_8(s, start_exp=0):
    feed(s, 1, start_exp)
    s.evolve()
    for stage in range(2, 8):
        feed(s, stage)
        s.evolve()
    feed(s, 8)


def visitor(s, prefix):
    """A video becomes ready and the game starts again (the settings popup
    opened and closed): the info visitor, long due, walks in; its offer is
    taken and the video watched for its gems."""
    s.say(f"dump state {prefix}_visitor_state.json")
    s.say("host video ready")
    s.say("tapnode /-1/4/3")
    s.say("wait 1")
    s.say("tapnode /-1/21/300/301/4")
    s.say("wait 4.5")
    s.say(f"dump tree {prefix}_visitor.json")
    s.say(f"tap {W / 2 - 187:.1f} {H / 2 - 366:.1f}")
    s.say("wait 0.6")
    s.say(f"tapnode {INFO_POPUP}/1")
    s.say("wait 0.5")
    s.say("host video complete")
    s.say("wait 2.1")
    s.say(f"tapnode {GET}/1")
    s.say("wait 1")
    s.say("host video unready")
    s.say(f"dump tree {prefix}_visited.json")
    s.say(f"dump state {prefix}_visited_state.json")


def next_run(s, n):
    """The opening of the next run and stage 1's first story, then a new
    login day."""
    s.say(f"# run {n}")
    s.read_story()
    s.say("wait 1")
    s.read_story()
    s.say("wait 1")
    s.say(f"dump tree fr_run{n}.json")
    s.say(f"dump state fr_run{n}_before_login_state.json")
    new_login_day(s, n - 2)
    s.say(f"dump state fr_run{n}_login_state.json")
    s.say("wait 3")


s = Script()
for line in __doc__.splitlines():
    s.say(("# " + line).rstrip())
s.say("# run 1: the gacha, the special food and the shop on stage 1, answer 1")
s.start_new_game()
gacha(s)
s.say("dump tree fr_run1.json")
special_food(s)
s.say("dump state fr_before_shop_state.json")
shop(s)
s.say("dump state fr_after_shop_state.json")
stages_1_to_8(s, start_exp=SPECIAL_EXP)
fork(s, 1, "fr_fork1")
feed(s, 9)
ending_reward(s, "fr_end1", taps=8)

next_run(s, 2)
visitor(s, "fr_run2")
stages_1_to_8(s)
fork(s, 2, "fr_fork2")
feed(s, 10)
ending_reward(s, "fr_end2", taps=8)

next_run(s, 3)
stages_1_to_8(s)
fork(s, 3, "fr_fork3")
feed(s, 11)
s.say("wait 1")
s.say("dump tree fr_end3_story.json")
s.read_story(ENDING_STORY, taps=8)
s.say("wait 5.2")
s.say("tap 375 400")
s.say("wait 0.5")
ending_reward(s, "fr_end4", taps=13)
s.say("dump calls fr_calls.json")
s.say("dump missing fr_missing.json")
(pathlib.Path(__file__).resolve().parent.parent / "full_run.txt").write_text(s.text())
