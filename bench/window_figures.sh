#!/usr/bin/env bash
# Figures of the game in a real window (numbers, not a test): on a virtual X
# display (Xvfb, 1920x1080), from a fresh data folder, the game runs SECONDS
# on the title, is clicked to the main screen, runs SECONDS there and quits
# with the Back key; its --frame-stats summary is collected. Each renderer
# runs RUNS times and the medians are printed. Xvfb has no GPU: the gpu
# renderer there is Mesa's llvmpipe, drawing on the processor.
# Builds nothing: give it a built tree (the release one for real figures).
#   bench/window_figures.sh [BUILD_DIR] [SECONDS] [RUNS] [RENDERERS]
#   e.g. bench/window_figures.sh build/release 10 3 "software gpu"
# AMBREVALE_FIGURES_SCREEN sets the virtual screen (default 1920x1080x24;
# 2160x3840x24 gives a window of about 1990x3530, text at 2.6 pixels a point).
set -u
build=${1:-build/release} seconds=${2:-10} runs=${3:-3} renderers=${4:-software gpu}
game=$build/ambrevale assets=$build/assets
[ -x "$game" ] && [ -d "$assets" ] || { echo "no game in $build: build it first"; exit 2; }
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || { echo "Xvfb or xdotool missing"; exit 2; }
work=$(mktemp -d /tmp/ambrevale-window-figures.XXXXXX)
xvfb= game_pid=
trap 'kill $game_pid $xvfb 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT

. "$(cd "$(dirname "$0")/.." && pwd)/scripts/xvfb.sh"
ambrevale_start_xvfb "$work" "${AMBREVALE_FIGURES_SCREEN:-1920x1080x24}" || { echo "Xvfb could not start"; exit 2; }
export DISPLAY=$display SDL_AUDIODRIVER=dummy
unset SDL_VIDEODRIVER

# One run: the game's log in $work/R.N.log.
run_once() {
  local renderer=$1 n=$2 log=$work/$1.$2.log win= WIDTH= HEIGHT=
  rm -rf "$work/data" && mkdir -p "$work/data"
  "$game" --data "$work/data" --assets "$assets" --renderer "$renderer" --frame-stats >"$log" 2>&1 &
  game_pid=$!
  for _ in $(seq 100); do
    win=$(xdotool search --name Ambrevale 2>/dev/null | head -1)
    [ -n "$win" ] && break
    sleep 0.1
  done
  [ -n "$win" ] || { echo "no window ($renderer, run $n)"; kill $game_pid; wait $game_pid; return 1; }
  # The title comes about four seconds after the start; then SECONDS on it.
  sleep $((5 + seconds))
  eval "$(xdotool getwindowgeometry --shell "$win")"
  xdotool mousemove --window "$win" $((WIDTH / 2)) $((HEIGHT / 2)) click 1
  # The move to the main screen, then SECONDS on it.
  sleep $((1 + seconds))
  # The peak memory so far (title and main screen), before the quit's save.
  awk '/^VmHWM:/ { print $2 }' /proc/$game_pid/status >"$work/$renderer.$n.rss" 2>/dev/null
  xdotool key --window "$win" Escape
  for _ in $(seq 100); do kill -0 $game_pid 2>/dev/null || break; sleep 0.1; done
  kill $game_pid 2>/dev/null
  wait $game_pid
  game_pid=
  grep -q "frames section=MainLayer" "$log" || { echo "no main screen figures ($renderer, run $n):"; cat "$log"; return 1; }
}

for renderer in $renderers; do
  for n in $(seq "$runs"); do run_once "$renderer" "$n" || exit 1; done
  python3 - "$renderer" "$seconds" "$work/$renderer".*.log <<'EOF'
import re, statistics, sys
renderer, seconds, logs = sys.argv[1], sys.argv[2], sys.argv[3:]
runs = []
for path in logs:
    text = open(path).read()
    run = {"how": " ".join(re.findall(r"\[I/sdl\] (drawing .*|renderer: .*)", text))}
    try:
        run[("", "peak_rss_mb")] = int(open(path[:-4] + ".rss").read()) / 1024
    except (OSError, ValueError):
        pass
    for line in re.findall(r"\[I/frames\] (.*)", text):
        fields = dict(kv.split("=", 1) for kv in line.split()[1:])
        key = fields.pop("section", None) or fields.pop("mark", None) or fields.pop("span", None) or ""
        for k, v in fields.items():
            try:
                run[(key, k)] = float(v)
            except ValueError:
                pass
    runs.append(run)

def med(key, field):
    values = [r[(key, field)] for r in runs if (key, field) in r]
    return statistics.median(values) if values else float("nan")

print(f"== {renderer}: {len(runs)} runs, medians; {runs[0]['how']}")
title, atlases, first = med("TitleLayer", "shown_s"), med("atlases", "took_s"), med("", "first_frame_s")
print(f"start: first frame {first:.3f} s, title shown {title:.3f} s "
      f"(4.0 s of it the game's own splash and loading wait; the rest {title - 4.0:.3f} s), "
      f"atlases {atlases:.3f} s")
print(f"{'section':<11}{'frames':>7}{'interval ms: mean':>19}{'median':>8}{'p99':>8}{'max':>8}"
      f"{'work ms: mean':>15}{'median':>8}{'p99':>8}{'max':>8}{'>1.5x':>7}{'>2x':>5}"
      f"{'entry: max ms':>15}{'>1.5x':>7}{'>2x':>5}")
for section, label in (("start", "splash+load"), ("TitleLayer", "title"), ("MainLayer", "main")):
    cells = [f"{med(section, 'frames'):>7.0f}"]
    cells += [f"{med(section, 'interval_' + s + '_ms'):>{w}.2f}" for s, w in (("mean", 19), ("median", 8), ("p99", 8), ("max", 8))]
    cells += [f"{med(section, 'work_' + s + '_ms'):>{w}.2f}" for s, w in (("mean", 15), ("median", 8), ("p99", 8), ("max", 8))]
    cells += [f"{med(section, 'over_1_5x'):>7.0f}", f"{med(section, 'over_2x'):>5.0f}"]
    cells += [f"{med(section, 'entry_interval_max_ms'):>15.2f}", f"{med(section, 'entry_over_1_5x'):>7.0f}",
              f"{med(section, 'entry_over_2x'):>5.0f}"]
    print(f"{label:<11}" + "".join(cells))
    if (section, "present_median_ms") in runs[0]:
        print(f"{'':<11}  of the work, presenting: median {med(section, 'present_median_ms'):.2f} ms, "
              f"p99 {med(section, 'present_p99_ms'):.2f} ms")
print(f"peak RSS through the title and the main screen: {med('', 'peak_rss_mb'):.0f} MB; "
      f"longest frame interval in the second after a screen change: "
      f"{max(med(s, 'entry_interval_max_ms') for s in ('TitleLayer', 'MainLayer')):.2f} ms")
print(f"(the steady figures leave out each section's first second, shown as 'entry')")
EOF
done
