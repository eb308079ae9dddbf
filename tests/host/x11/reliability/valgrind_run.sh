#!/usr/bin/env bash
# A short run of the saver under valgrind on a private Xvfb, ended by a key
# press: valgrind must find no memory error and no leak of the program's own.
set -u
valgrind=$1 saver=$2
work=$(mktemp -d) && chmod 700 "$work"
xvfb= saver_pid=
cleanup() {
  [ -n "$saver_pid" ] && kill -9 "$saver_pid" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
mkfifo "$work/display" && exec {fd}<>"$work/display"
Xvfb -displayfd "$fd" -screen 0 800x600x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb=$!
read -r -t 20 -u "$fd" number || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=:$number XDG_RUNTIME_DIR=$work

"$valgrind" --quiet --error-exitcode=99 --leak-check=full --show-leak-kinds=definite \
  --errors-for-leak-kinds=definite --log-file="$work/valgrind.log" "$saver" /S &
saver_pid=$!
# Valgrind is slow to start: wait for the window, then let it fly a while.
for _ in $(seq 1 150); do
  xdotool search --name '^Flitterpane$' >/dev/null 2>&1 && break
  sleep 0.2
done
sleep 2
xdotool key space
wait "$saver_pid"
status=$?
saver_pid=
cat "$work/valgrind.log"
if [ "$status" -ne 0 ]; then echo "valgrind run ended with status $status"; exit 1; fi
echo "no memory error, no leak"
