# A virtual X display for the window's test and figures. Sourced; defines
#   ambrevale_start_xvfb WORK GEOMETRY [FBDIR]
# which starts Xvfb on a display it picks itself (a display already taken by
# another server must never be the one used), waits until it answers, and
# sets `xvfb` (its pid) and `display` (":N"; empty when it did not start).
# With FBDIR the screen is also kept as a file there (Xvfb_screen0).
ambrevale_start_xvfb() {
  local work=$1 geometry=$2 fbdir=${3:-}
  local fbargs=()
  [ -n "$fbdir" ] && fbargs=(-fbdir "$fbdir")
  Xvfb -displayfd 3 -screen 0 "$geometry" "${fbargs[@]}" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb=$!
  display=
  for _ in $(seq 50); do
    [ -s "$work/display" ] && { [ -z "$fbdir" ] || [ -e "$fbdir/Xvfb_screen0" ]; } &&
      display=:$(head -1 "$work/display") &&
      DISPLAY=$display xdotool getmouselocation >/dev/null 2>&1 && return 0
    display=
    sleep 0.1
  done
  return 1
}
