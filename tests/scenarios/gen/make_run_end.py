#!/usr/bin/env python3
"""Writes the scenarios of a run's end: tests/scenarios/run_end.txt (a new
player's whole run: stages 1 to 8, the branching question answered after
changing the answer once, the extra stage fed to its ending, the clear
reward, the petting result with a share, and the opening of the next run)
and tests/scenarios/true_ending.txt (from prepared state files: the last
normal ending leads into the true ending, then the reward and a new run).
The scripts are committed, so the tests need no Python."""
import pathlib

from road import Script

FORK = "/-1/14"
FORK_RIGHT = FORK + "/3/0/5"
QA = FORK + "/5/300/301"          # the question's picture; answer k is tag k + 1
CONFIRM = FORK + "/-1/300/301"    # the confirmation has no tag of its own
ENDING_STORY = "/-1/2"
REWARD = "/-1/4/300/301"
PETTING = "/-1/5/300/301"
PETTING_GET = "/-1/5/7/300/301"


def ending_to_new_run(s, prefix, share, taps=8):
    """From an ending story's first line to the opening of the next run."""
    s.say(f"dump tree {prefix}_story.json")
    s.read_story(ENDING_STORY, taps=taps)
    s.say("# the end picture fades in (3 s) and holds (2 s); a tap before does nothing")
    s.say("tap 375 400")
    s.say("wait 2")
    s.say(f"dump tree {prefix}_picture.json")
    s.say("wait 3.2")
    s.say("tap 375 400")
    s.say("wait 1")
    s.say(f"dump tree {prefix}_reward.json")
    s.say(f"screenshot {prefix}_reward.png")
    s.say(f"tapnode {REWARD}/1")
    s.say("wait 1")
    s.say(f"dump tree {prefix}_petting.json")
    s.say(f"screenshot {prefix}_petting.png")
    if share:
        s.say("# two presses 0.1 s apart start one post; the host answers twice")
        s.say(f"tapnode {PETTING}/6")
        s.say("wait 0.1")
        s.say(f"tapnode {PETTING}/6")
        s.say("wait 0.5")
        s.say("host post ok")
        s.say("wait 0.2")
        s.say("host post ok")
        s.say("wait 2")
        s.say(f"dump tree {prefix}_shared.json")
        s.say(f"tapnode {PETTING_GET}/1")
    else:
        s.say(f"tapnode {PETTING}/5")
    s.say("wait 1.5")
    s.say(f"dump tree {prefix}_new_run.json")


def run_end():
    s = Script()
    s.say("# A new player's run to its end, written by gen/make_run_end.py: stages 1")
    s.say("# to 8, the branching question (answer 2, back, answer 1, confirm), stage 9")
    s.say("# fed to ending 1, the clear reward, the petting result with a share, and")
    s.say("# the opening of the next run. The state files are checked afterwards.")
    s.start_new_game()
    for stage in range(1, 8):
        s.feed_stage(stage)
        s.evolve()
    s.feed_stage(8)
    s.say("# the full gauge of stage 8: the branching talk")
    s.say("wait 1.5")
    s.say("dump tree fork_talk.json")
    for _ in range(4):
        s.say(f"tapnode {FORK_RIGHT}")
        s.say("wait 0.3")
    s.say(f"tapnode {FORK_RIGHT}")
    s.say("wait 0.6")
    s.say("dump tree fork_question.json")
    s.say(f"screenshot fork_question.png")
    s.say(f"tapnode {QA}/3")
    s.say("wait 0.6")
    s.say("dump tree fork_confirm.json")
    s.say(f"screenshot fork_confirm.png")
    s.say(f"tapnode {CONFIRM}/2")
    s.say("wait 1")
    s.say(f"tapnode {QA}/2")
    s.say("wait 0.6")
    s.say(f"tapnode {CONFIRM}/1")
    s.say("wait 0.3")
    s.say("dump tree fork_answered.json")
    s.evolve()
    s.say("dump tree stage9.json")
    s.feed_stage(9)
    s.say("wait 0.5")
    ending_to_new_run(s, "end1", share=True)
    s.say("dump calls run_end_calls.json")
    s.say("dump missing run_end_missing.json")
    return s


def true_ending():
    s = Script()
    s.say("# The last normal ending leads into the true ending, written by")
    s.say("# gen/make_run_end.py. It starts from prepared state files (a whole run")
    s.say("# to stage 11 takes too long for a test): endings 1 and 2 seen, stage 11")
    s.say("# one piece of food short of full.")
    s.say("# data: true_ending_data")
    s.say("frames 2")
    s.say("wait 6")
    s.say("tap 375 700")
    s.say("wait 1.5")
    s.say("dump tree te_main.json")
    s.say("wait 3")
    s.fill_floor()
    s.slide()
    s.say("wait 1")
    s.say("dump tree te_end3_story.json")
    s.read_story(ENDING_STORY, taps=8)
    s.say("wait 5.2")
    s.say("dump tree te_end3_picture.json")
    s.say("tap 375 400")
    s.say("wait 0.5")
    ending_to_new_run(s, "te_end4", share=False, taps=13)
    s.say("dump missing te_missing.json")
    return s


here = pathlib.Path(__file__).resolve().parent
(here.parent / "run_end.txt").write_text(run_end().text())
(here.parent / "true_ending.txt").write_text(true_ending().text())
