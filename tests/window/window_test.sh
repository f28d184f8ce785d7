#!/usr/bin/env bash
# The game in a real window on a virtual X display: the title is drawn (the
# framebuffer holds more than a blank screen), a click starts the game, the
# main screen comes, and the Back key quits it, which saves the state.
# Skips (exit 77) when Xvfb or xdotool is missing or the display cannot start.
#   window_test.sh GAME ASSETS WORKDIR
set -u
game=$1 assets=$2 work=$3
game_pid=
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || { echo "SKIP: Xvfb or xdotool missing"; exit 77; }
rm -rf "$work" && mkdir -p "$work/fb" "$work/data"
. "$(cd "$(dirname "$0")/../.." && pwd)/scripts/xvfb.sh"
xvfb=
trap 'kill $game_pid $xvfb 2>/dev/null; wait 2>/dev/null' EXIT
ambrevale_start_xvfb "$work" 800x1000x24 "$work/fb" || { echo "SKIP: Xvfb could not start"; exit 77; }
export DISPLAY=$display SDL_AUDIODRIVER=dummy
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")" && pwd)/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
unset SDL_VIDEODRIVER
"$game" --data "$work/data" --assets "$assets" --time 1767225600 --tz UTC --frame 540x960 >"$work/game.log" 2>&1 &
game_pid=$!
distinct() { tail -c 400000 "$work/fb/Xvfb_screen0" | od -An -v -tx1 -w3 | sort -u | wc -l; }
win=""
for _ in $(seq 100); do
  win=$(xdotool search --name Ambrevale 2>/dev/null | head -1)
  [ -n "$win" ] && break
  sleep 0.1
done
[ -n "$win" ] || { echo "FAIL: no window"; cat "$work/game.log"; exit 1; }
sleep 8 # the title's loading and its start text
colours=$(distinct)
echo "title: $colours distinct colours in the lower framebuffer"
[ "$colours" -gt 20 ] || { echo "FAIL: the title is not drawn"; exit 1; }
xdotool mousemove --window "$win" 270 500 click 1
sleep 6
kill -0 $game_pid 2>/dev/null || { echo "FAIL: the game ended after the click"; cat "$work/game.log"; exit 1; }
[ -e "$work/data/CV_data_main" ] || { echo "FAIL: the main screen saved nothing"; exit 1; }
xdotool key --window "$win" Escape
for _ in $(seq 100); do kill -0 $game_pid 2>/dev/null || break; sleep 0.1; done
if kill -0 $game_pid 2>/dev/null; then echo "FAIL: the game did not quit"; exit 1; fi
wait $game_pid; status=$?
[ $status -eq 0 ] || { echo "FAIL: exit status $status"; cat "$work/game.log"; exit 1; }
grep -q CharaStageNow "$work/data/CV_data_main" || { echo "FAIL: no state saved"; exit 1; }
echo "PASS"
