# Sourced by the package tests. start_xvfb DIR: an Xvfb of the test's own on
# a free display (Xvfb writes its number to DIR/display); sets xvfb_pid, for
# the test's cleanup to end it, and exports DISPLAY.
start_xvfb() {
  Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp -noreset 3>"$1/display" 2>/dev/null &
  xvfb_pid=$!
  for _ in $(seq 100); do
    grep -q . "$1/display" 2>/dev/null && break
    sleep 0.1
  done
  export DISPLAY=":$(head -n1 "$1/display")"
}
