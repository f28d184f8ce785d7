"""Building blocks of scenario scripts that play the main screen: reading a
story to its close, sliding a finger over the food's landing area, filling
the floor by time away, and feeding the heroine to her next stage. Scripts
written with these drive the game by the main screen's fixed tags and the
landing area, so harmless layout changes don't break them.

Design space of the default 1080x1920 frame: 751.5 x 1336, centre
(375.75, 668). Food lands with x in [30, w-30] and y in [h/2-465, h/2+110].
"""

W, H = 751.5, 1336.0
STORY = "/-1/12"           # the story player on the main layer
RIGHT = STORY + "/4/0/5"   # talk window -> frame -> right arrow
CLOSE = STORY + "/4/0/7"   # talk window -> frame -> close
LOGIN = "/-1/37"           # the login calendar, then its result
LOGIN_CLOSE = LOGIN + "/300/301/1"  # backdrop -> picture -> the result's close

# Experience to fill each stage's gauge and per piece of food (db_stage_param).
CAPACITY = {1: 300, 2: 600, 3: 900, 4: 1200, 5: 1600, 6: 2000, 7: 2500, 8: 3000,
            9: 4000, 10: 4000, 11: 4000}
PER_FOOD = 10


class Script:
    def __init__(self):
        self.lines = []

    def say(self, line=""):
        self.lines.append(line)

    def text(self):
        return "\n".join(self.lines) + "\n"

    def read_story(self, path=STORY, taps=12):
        """Steps a story to its last line and closes it. Extra taps on the
        hidden arrow of the last line, or during a white flash, change nothing."""
        self.say("wait 1.2")  # the speakers fade in before the window shows
        for _ in range(taps):
            self.say(f"tapnode {path}/4/0/5")
            self.say("wait 0.5")
        self.say("wait 2")
        self.say(f"tapnode {path}/4/0/7")
        self.say("wait 0.5")

    def slide(self):
        """One finger over the whole landing area, row by row, in one frame."""
        y0, y1 = H / 2 - 465, H / 2 + 110
        self.say(f"press 30 {y0:.1f}")
        y, row = y0, 0
        while y <= y1:
            xs = [30 + 15 * i for i in range(int((W - 60) / 15) + 1)]
            if row % 2:
                xs.reverse()
            for x in xs:
                self.say(f"move {x:.1f} {y:.1f}")
            y += 15
            row += 1
        self.say(f"release 30 {y1:.1f}")

    def fill_floor(self):
        """A minute away: the floor holds 20 pieces on the return."""
        self.say("background")
        self.say("clock +60")
        self.say("foreground")
        self.say("wait 0.5")

    def take_login_bonus(self):
        """The login calendar of a new game day: its stamp falls, the result
        opens with the grant, and its close button lets the game run."""
        self.say("wait 3.2")
        self.say(f"tapnode {LOGIN_CLOSE}")
        self.say("wait 0.5")

    def start_new_game(self):
        """From the first frame to the main screen of a new player, through
        the opening, stage 1's first story, the help pager and the first
        login bonus."""
        self.say("frames 2")
        self.say("wait 6")
        self.say("tap 375 700")
        self.say("wait 1.5")
        self.read_story()
        self.read_story()
        self.say("wait 1")
        for _ in range(3):
            self.say("tapnode /-1/22/2")
            self.say("wait 1.5")
        self.say("tapnode /-1/22/3")
        self.take_login_bonus()
        # the first piece falls 2.5 s later and starts the fall clock that
        # time away is counted from
        self.say("wait 3")

    def feed_stage(self, stage):
        """Feeds a running stage from an empty gauge to full: the half mark's
        story is read on the way, and the script ends with the full mark
        reported (the evolution or what follows stage 8 under way)."""
        foods = CAPACITY[stage] // PER_FOOD
        half = foods // 2
        eaten = 0
        while eaten < foods:
            self.fill_floor()
            self.slide()
            before = eaten
            eaten += 20
            if before < half <= eaten and eaten < foods:
                # the half mark stops the slide there; its story opens 0.5 s later
                eaten = half
                self.say("wait 1")
                self.read_story()
                self.say("wait 0.5")
        self.say("wait 0.5")

    def evolve(self):
        """After the full mark of stages 1..7: the evolution popup's close
        and the new stage's first story; the game runs again afterwards."""
        self.say("wait 7")
        self.say("tapnode /-1/24/300/301/2")
        self.say("wait 1")
        self.read_story()
        self.say("wait 1")
