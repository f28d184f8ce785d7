#!/usr/bin/env bash
# Figures of the game in a real window (numbers, not a test): on a virtual X
# display (Xvfb, 1920x1080), the game runs SECONDS on the title, is clicked
# to the main screen, runs SECONDS there and quits with the Back key; its
# --frame-stats summary is collected, with the peak memory (VmHWM) read at
# the end of each screen and just before the quit, and the processor time
# of the last screen's steady seconds. Each renderer runs RUNS times and the
# medians are printed: for each screen the frame interval, the work and its
# update, drawing and present, and the missed frames.
# Xvfb has no GPU: the gpu renderer there is Mesa's llvmpipe, drawing on the
# processor. Builds nothing: give it a built tree (the release one for real
# figures).
#   bench/window_figures.sh [BUILD_DIR] [SECONDS] [RUNS] [RENDERERS]
#   e.g. bench/window_figures.sh build/release 10 3 "software gpu"
# Environment:
#   AMBREVALE_FIGURES_ROUTE  what a run plays (default fresh):
#     fresh  a new player: the click on the title starts the opening story
#     main   a returning player: the live main screen, food falling
#     gacha  a returning player: the main screen, its gacha button, the gacha
#            screen, the free play and its reveal, SECONDS on the result, the
#            result closed, the way back and SECONDS on the new main screen;
#            the peak memory is read at the end, after all of it
#     tour   a returning player: the main screen, dress-up and back, the book
#            opened and closed, the settings opened and closed, the help paged
#            to its end and closed, SECONDS on each screen and popup and 1.5 s
#            after each close; every popup and its close is a section of the
#            figures of its own (NAME and NAME.closed)
#     ending a player one piece of food short of the last normal ending
#            (tests/scenarios/true_ending_data): the main screen, the
#            heroine dragged over the floor until she eats, the ending story
#            and SECONDS on it
#     The returning player is prepared once, headless, from
#     tests/scenarios/returning_player (the game's own start, title and main
#     screen, saved as it quits), and each run starts from a copy of it; the
#     game runs at that state's day (--time 1767225660 --tz UTC), so no daily
#     bonus comes in the way.
#   AMBREVALE_FIGURES_SCREEN  the virtual screen (default 1920x1080x24)
#   AMBREVALE_FIGURES_WINDOW  WxH: the window is moved to the screen's corner
#     and resized to WxH as soon as it shows, as a player would drag it (the
#     game opens at most at the frame's 1080x1920 and fits the frame to the
#     window). 2160x3840 on a 2160x3840x24 screen is a window of the whole
#     screen, the frame at 2x.
# Every click is a design point (751.5 x 1336, origin bottom-left) placed in
# the window as the game places its frame, and each one must bring what it
# leads to (the game's --verbose lines "to SCREEN" and "POPUP shown") within
# a few seconds, or the run stops and says which click missed.
set -u
build=${1:-build/release} seconds=${2:-10} runs=${3:-3} renderers=${4:-software gpu}
route=${AMBREVALE_FIGURES_ROUTE:-fresh} size=${AMBREVALE_FIGURES_WINDOW:-}
game=$build/ambrevale assets=$build/assets
repo=$(cd "$(dirname "$0")/.." && pwd)
[ -x "$game" ] && [ -d "$assets" ] || { echo "no game in $build: build it first"; exit 2; }
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || { echo "Xvfb or xdotool missing"; exit 2; }
case $route in fresh | main | gacha | tour | ending) ;; *) echo "AMBREVALE_FIGURES_ROUTE is fresh, main, gacha, tour or ending, not '$route'"; exit 2 ;; esac
if [ -n "$size" ]; then
  [[ $size =~ ^([0-9]+)x([0-9]+)$ ]] || { echo "AMBREVALE_FIGURES_WINDOW is WxH, not '$size'"; exit 2; }
  size_w=${BASH_REMATCH[1]} size_h=${BASH_REMATCH[2]}
fi
work=$(mktemp -d /tmp/ambrevale-window-figures.XXXXXX)
xvfb= game_pid=
trap 'kill $game_pid $xvfb 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT

# The returning player's day: the prepared state's last login, so no daily
# bonus opens; the window starts a minute after the headless run.
day=1767225600 time_args=()
if [ "$route" != fresh ]; then
  mkdir -p "$work/prepared"
  from=returning_player
  [ "$route" = ending ] && from=true_ending_data
  cp "$repo"/tests/scenarios/$from/CV_data_* "$work/prepared/"
  printf 'frames 2\nwait 5.5\ntap 375 700\nwait 2\ndump tree %s\n' "$work/prepared.json" >"$work/prepare.txt"
  SDL_AUDIODRIVER=dummy "$game" --headless --script "$work/prepare.txt" --data "$work/prepared" \
    --assets "$assets" --time $day --tz UTC >"$work/prepare.log" 2>&1 ||
    { echo "the returning player could not be prepared:"; cat "$work/prepare.log"; exit 1; }
  python3 - "$work/prepared.json" "$work/prepared/CV_data_game" "$route" <<'EOF' || exit 1
import json, re, sys
top = json.load(open(sys.argv[1]))[-1]
shown = [c["class"] for c in top["children"]]
if shown != ["MainLayer"]:
    sys.exit(f"the prepared player is not on the main screen after the title: {shown}")
free = re.search(r"<key>GachaEnable</key>\s*<string>([^<]*)</string>", open(sys.argv[2]).read())
if sys.argv[3] == "gacha" and (not free or free.group(1) != "1"):
    sys.exit("the prepared player has no free gacha play")
EOF
  rm -f "$work/prepared/.lock"
  time_args=(--time $((day + 60)) --tz UTC)
fi

. "$repo/scripts/xvfb.sh"
ambrevale_start_xvfb "$work" "${AMBREVALE_FIGURES_SCREEN:-1920x1080x24}" || { echo "Xvfb could not start"; exit 2; }
export DISPLAY=$display SDL_AUDIODRIVER=dummy
unset SDL_VIDEODRIVER

# A click at a design point (origin bottom-left), placed as the game places
# its 1080x1920 frame in the window: scaled to fit, centred, whole pixels.
click() {
  local xy
  xy=$(awk -v W="$WIDTH" -v H="$HEIGHT" -v x="$1" -v y="$2" 'BEGIN {
    s = W / 1080 < H / 1920 ? W / 1080 : H / 1920
    ox = int((W - 1080 * s) / 2); oy = int((H - 1920 * s) / 2); k = 1920 / 1336 * s
    printf "%d %d", ox + x * k, oy + (1336 - y) * k }')
  xdotool mousemove --window "$win" $xy click 1
}

# A press at the first design point, moved through the others, released at the last.
drag() {
  local xy first=1
  while [ $# -ge 2 ]; do
    xy=$(awk -v W="$WIDTH" -v H="$HEIGHT" -v x="$1" -v y="$2" 'BEGIN {
      s = W / 1080 < H / 1920 ? W / 1080 : H / 1920
      ox = int((W - 1080 * s) / 2); oy = int((H - 1920 * s) / 2); k = 1920 / 1336 * s
      printf "%d %d", ox + x * k, oy + (1336 - y) * k }')
    xdotool mousemove --window "$win" $xy
    [ $first = 1 ] && xdotool mousedown 1 && first=0
    sleep 0.02
    shift 2
  done
  xdotool mouseup 1
}

# Waits up to $3 seconds for the COUNTth line of the log holding TEXT.
await() {
  local text=$1 count=$2 limit=$3
  for _ in $(seq $((limit * 10))); do
    [ "$(grep -cF -- "$text" "$log")" -ge "$count" ] && return 0
    kill -0 $game_pid 2>/dev/null || break
    sleep 0.1
  done
  return 1
}

# The processor time the game has taken, user and system, in clock ticks.
cpu_ticks() {
  awk '{ sub(/.*\) /, ""); print $12 + $13 }' /proc/$game_pid/stat 2>/dev/null || echo 0
}

# The peak memory so far (kB), noted under a name.
peak() {
  echo "$1 $(awk '/^VmHWM:/ { print $2 }' /proc/$game_pid/status 2>/dev/null)" >>"$work/$renderer.$n.peaks"
}

missed() {
  echo "$1 ($renderer, run $n); the game's log:"
  cat "$log"
  kill $game_pid 2>/dev/null
  wait $game_pid
  game_pid=
  return 1
}

# One run: the game's log in $work/R.N.log.
run_once() {
  renderer=$1 n=$2 log=$work/$1.$2.log win= WIDTH= HEIGHT=
  rm -rf "$work/data" && mkdir -p "$work/data"
  [ "$route" = fresh ] || cp -a "$work/prepared/." "$work/data/"
  "$game" --data "$work/data" --assets "$assets" --renderer "$renderer" --frame-stats --verbose \
    "${time_args[@]}" >"$log" 2>&1 &
  game_pid=$!
  for _ in $(seq 100); do
    win=$(xdotool search --name Ambrevale 2>/dev/null | head -1)
    [ -n "$win" ] && break
    sleep 0.1
  done
  [ -n "$win" ] || { missed "no window"; return 1; }
  # The renderer may make the window anew: the one to drive is the one there
  # once the game has said how it draws.
  await " drawing " 1 10 || { missed "the game never said how it draws"; return 1; }
  win=$(xdotool search --name Ambrevale 2>/dev/null | head -1)
  if [ -n "$size" ]; then
    for _ in $(seq 20); do
      xdotool windowmove "$win" 0 0 windowsize "$win" "$size_w" "$size_h"
      sleep 0.25
      eval "$(xdotool getwindowgeometry --shell "$win")"
      [ "$WIDTH" = "$size_w" ] && [ "$HEIGHT" = "$size_h" ] && break
    done
    [ "$WIDTH" = "$size_w" ] && [ "$HEIGHT" = "$size_h" ] ||
      { missed "the window is ${WIDTH}x$HEIGHT, not $size (is the screen large enough?)"; return 1; }
  fi
  # The title comes about four seconds after the start; then SECONDS on it.
  sleep $((5 + seconds))
  peak title
  eval "$(xdotool getwindowgeometry --shell "$win")"
  echo "${WIDTH}x$HEIGHT" >"$work/$renderer.$n.window"
  click 375.75 668
  await "[D/scenes] to MainLayer" 1 5 || { missed "the click on the title brought no main screen"; return 1; }
  # The move to the main screen, then SECONDS on it.
  if [ "$route" = gacha ]; then
    sleep $((1 + seconds))
    peak main
    click 239.75 90 # the menu's gacha button
    await "[D/scenes] to GachaLayer" 1 5 || { missed "the click on the gacha button brought no gacha screen"; return 1; }
    sleep $((1 + seconds))
    click 375.75 110 # the free play: the machine shakes, counts down, then the result
    await "[D/popup] GachaResultPop shown" 1 20 ||
      { missed "the click on the play button brought no result"; return 1; }
    sleep $((1 + seconds))
    peak gacha
    click 712.75 1008 # the result's close
    sleep 1.5
    click 649.75 1250 # the gacha's way back
    await "[D/scenes] to MainLayer" 2 5 ||
      { missed "the result's close and the way back brought no main screen"; return 1; }
  fi
  if [ "$route" = ending ]; then
    sleep $((1 + seconds))
    peak main
    # The heroine dragged over the floor, row by row, until she has eaten.
    for _ in 1 2 3; do
      local points=() y
      for y in $(seq 203 30 773); do points+=(30 "$y" 375 "$y" 720 "$y" 720 $((y + 15)) 375 $((y + 15)) 30 $((y + 15))); done
      drag "${points[@]}"
      await "[D/scenes] to EndingController" 1 3 && break
    done
    await "[D/scenes] to EndingController" 1 20 || { missed "the heroine ate nothing, or no ending came"; return 1; }
  fi
  if [ "$route" = tour ]; then
    sleep $((1 + seconds))
    peak main
    click 511.75 90 # the menu's dress-up button
    await "[D/scenes] to DressLayer" 1 5 || { missed "the click on the dress-up button brought no dress-up"; return 1; }
    sleep $((1 + seconds))
    peak dress
    click 649.75 1250 # the dress-up's way back
    await "[D/scenes] to MainLayer" 2 5 || { missed "the dress-up's way back brought no main screen"; return 1; }
    sleep $((1 + seconds))
    # A popup: opened, SECONDS on it, closed, the first second after the close.
    popup() {
      local name=$1 x=$2 y=$3 cx=$4 cy=$5
      # The main screen may be busy a moment (the heroine eating): a click
      # it let pass is made again, twice at most, and said.
      local try
      for try in 1 2 3; do
        click "$x" "$y"
        await "[D/popup] $name shown" 1 3 && break
        [ $try = 3 ] && { missed "three clicks at $x $y brought no $name"; return 1; }
        echo "($renderer, run $n: the click for $name made again)"
      done
      sleep $((1 + seconds))
      shift 5
      while [ $# -ge 2 ]; do # pages turned before the close
        click "$1" "$2"
        sleep 1.5
        shift 2
      done
      peak "$name"
      click "$cx" "$cy"
      await "[D/popup] $name closed" 1 5 || { missed "the click at $cx $cy did not close $name"; return 1; }
      sleep 1.5
    }
    popup DatabookPopup 647.75 90 712.75 1288 || return 1 # the menu's book, its close
    popup SettingPop 640.75 1229 712.75 1008 || return 1 # the upper menu's settings
    # the upper menu's help: three pages turned to the last, where the close shows
    popup HelpPop 569.75 1229 710.75 1248 699.25 668 699.25 668 699.25 668 || return 1
  fi
  # The last screen: its first second, then SECONDS on it, with the processor
  # time the game took over them (all its threads, llvmpipe's among them).
  sleep 1
  local before after
  before=$(cpu_ticks)
  sleep "$seconds"
  after=$(cpu_ticks)
  awk -v t="$((after - before))" -v hz="$(getconf CLK_TCK)" -v s="$seconds" \
    'BEGIN { printf "%.1f\n", 100 * t / hz / s }' >"$work/$renderer.$n.cpu"
  # The peak memory so far, before the quit's save.
  peak end
  awk '/^VmHWM:/ { print $2 }' /proc/$game_pid/status >"$work/$renderer.$n.rss" 2>/dev/null
  xdotool key --window "$win" Escape
  for _ in $(seq 100); do kill -0 $game_pid 2>/dev/null || break; sleep 0.1; done
  kill $game_pid 2>/dev/null
  wait $game_pid
  game_pid=
  grep -q "frames section=MainLayer" "$log" || { echo "no main screen figures ($renderer, run $n):"; cat "$log"; return 1; }
  if [ "$route" = gacha ]; then
    grep -qE "<key>GachaEnable</key>[[:space:]]*<string>0</string>" <(tr -d '\n' <"$work/data/CV_data_game") ||
      { echo "the free play was not spent ($renderer, run $n)"; return 1; }
  fi
}

for renderer in $renderers; do
  for n in $(seq "$runs"); do run_once "$renderer" "$n" || exit 1; done
  python3 - "$renderer" "$route" "$work/$renderer".*.log <<'EOF'
import re, statistics, sys
renderer, route, logs = sys.argv[1], sys.argv[2], sys.argv[3:]
runs = []
for path in logs:
    text = open(path).read()
    run = {"how": " ".join(re.findall(r"\[I/sdl\] (drawing .*|renderer: .*)", text))}
    try:
        run["window"] = open(path[:-4] + ".window").read().strip()
        run[("", "peak_rss_mb")] = int(open(path[:-4] + ".rss").read()) / 1024
        run[("", "cpu_percent")] = float(open(path[:-4] + ".cpu").read())
        for line in open(path[:-4] + ".peaks"):
            name, kb = line.split()
            run[("peak", name)] = int(kb) / 1024
    except (OSError, ValueError):
        pass
    seen = {}
    for line in re.findall(r"\[I/frames\] (.*)", text):
        fields = dict(kv.split("=", 1) for kv in line.split()[1:])
        key = fields.pop("section", None) or fields.pop("mark", None) or fields.pop("span", None) or ""
        if line.startswith("frames "):
            # A screen met again (the main screen after the gacha) is a section of its own.
            seen[key] = seen.get(key, 0) + 1
            key += "" if seen[key] == 1 else f"#{seen[key]}"
        for k, v in fields.items():
            try:
                run[(key, k)] = float(v)
            except ValueError:
                pass
    runs.append(run)

def med(key, field):
    values = [r[(key, field)] for r in runs if (key, field) in r]
    return statistics.median(values) if values else float("nan")

print(f"== {renderer}: {len(runs)} runs, medians; route {route}, window {runs[0].get('window', '?')}; {runs[0]['how']}")
title, atlases, first = med("TitleLayer", "shown_s"), med("atlases", "took_s"), med("", "first_frame_s")
print(f"start: first frame {first:.3f} s, title shown {title:.3f} s "
      f"(4.0 s of it the game's own splash and loading wait; the rest {title - 4.0:.3f} s), "
      f"atlases {atlases:.3f} s")
print(f"{'section':<14}{'frames':>7}{'interval ms: mean':>19}{'median':>8}{'p99':>8}{'max':>8}"
      f"{'work ms: mean':>15}{'median':>8}{'p99':>8}{'max':>8}{'>1.5x':>7}{'%':>6}{'>2x':>5}"
      f"{'entry: max ms':>15}{'>1.5x':>7}{'>2x':>5}")
sections = [("start", "splash+load"), ("TitleLayer", "title"), ("MainLayer", "main")]
if route == "gacha":
    sections += [("GachaLayer", "gacha"), ("GachaResultPop", "result"), ("GachaResultPop.closed", "result shut"),
                 ("MainLayer#2", "main again")]
if route == "ending":
    sections += [("EndingController", "ending")]
if route == "tour":
    sections += [("DressLayer", "dress-up"), ("MainLayer#2", "main again")]
    for name, label in (("DatabookPopup", "book"), ("SettingPop", "settings"), ("HelpPop", "help")):
        sections += [(name, label), (name + ".closed", label + " shut")]
for section, label in sections:
    cells = [f"{med(section, 'frames'):>7.0f}"]
    cells += [f"{med(section, 'interval_' + s + '_ms'):>{w}.2f}" for s, w in (("mean", 19), ("median", 8), ("p99", 8), ("max", 8))]
    cells += [f"{med(section, 'work_' + s + '_ms'):>{w}.2f}" for s, w in (("mean", 15), ("median", 8), ("p99", 8), ("max", 8))]
    share = statistics.median([100 * r[(section, "over_1_5x")] / r[(section, "frames")] for r in runs
                               if r.get((section, "frames"))] or [float("nan")])
    cells += [f"{med(section, 'over_1_5x'):>7.0f}", f"{share:>6.2f}", f"{med(section, 'over_2x'):>5.0f}"]
    cells += [f"{med(section, 'entry_interval_max_ms'):>15.2f}", f"{med(section, 'entry_over_1_5x'):>7.0f}",
              f"{med(section, 'entry_over_2x'):>5.0f}"]
    print(f"{label:<14}" + "".join(cells))
    parts = [f"{part} median {med(section, part + '_median_ms'):.2f} p99 {med(section, part + '_p99_ms'):.2f}"
             for part in ("update", "draw", "present") if (section, part + "_median_ms") in runs[0]]
    if parts:
        print(f"{'':<14}  of the work (ms): " + ", ".join(parts))
through = {"fresh": "the title and the main screen (the opening story)", "main": "the title and the main screen",
           "gacha": "the title, the main screen, the gacha, its reveal and the way back",
           "ending": "the title, the main screen and the ending story",
           "tour": "the title, the main screen, dress-up, the book, the settings and the help"}[route]
entries = [s for s, _ in sections[1:] if (s, "entry_interval_max_ms") in runs[0]]
worst = max(entries, key=lambda s: med(s, "entry_interval_max_ms"))
print(f"peak RSS through {through}: {med('', 'peak_rss_mb'):.0f} MB; "
      f"longest frame interval in the second after a screen change: "
      f"{med(worst, 'entry_interval_max_ms'):.2f} ms (coming to {worst})")
steps = {"title": "the title", "main": "the main screen", "gacha": "the gacha's result", "dress": "dress-up",
         "DatabookPopup": "the book", "SettingPop": "the settings", "HelpPop": "the help", "end": "the end"}
print("peak RSS by the end of " + ", ".join(f"{label} {med('peak', step):.0f} MB" for step, label in steps.items()
                                              if ("peak", step) in runs[0]))
print(f"processor time over the last screen's steady seconds: {med('', 'cpu_percent'):.1f} % of a core")
print(f"(the steady figures leave out each section's first second, shown as 'entry'; "
      f"% is the share of the steady frames over 1.5 frame intervals)")
EOF
done
