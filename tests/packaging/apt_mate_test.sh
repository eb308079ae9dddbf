#!/usr/bin/env bash
# The package as a user meets it: apt installs it; Debian's MATE screen saver
# (mate-screensaver, on a private Xvfb in a D-Bus session of its own) runs it
# from its entry, the butterfly flies in the daemon's window, --deactivate
# ends it and no saver is left running; apt remove leaves none of its files,
# and apt purge then finds no package, as the README says. The apt and
# gsettings commands are the README's, run as they are written there (the
# user answers apt's question with "y").
# It installs into the system: root only, one run at a time on a machine (a
# lock), and skipped (77) where a flitterpane package is installed already.
# Usage: apt_mate_test.sh CPACK CPACK_CONFIG README
set -euo pipefail
source "$(dirname "$0")/private_xvfb.sh"
cpack=$1
config=$2
readme=$3
source "$(dirname "$0")/readme_block.sh"
apt_recipe=$(readme_block "$readme" "install and remove it with apt")
mate_recipe=$(readme_block "$readme" "With MATE's screen saver")
# Run as root here, without sudo.
apt_install=$(sed -n 's/^sudo \(apt install .*\)/\1/p' <<<"$apt_recipe")
apt_remove=$(sed -n 's/^sudo \(apt remove .*\)/\1/p' <<<"$apt_recipe")
[ -n "$apt_install" ] && [ -n "$apt_remove" ] && [ -n "$mate_recipe" ] ||
  { echo "FAIL: no recipe in $readme" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || { echo "needs root: it installs the package"; exit 77; }
exec 9>/run/lock/flitterpane-package-test.lock
flock 9
if dpkg-query -W -f='${Status}' flitterpane 2>/dev/null | grep -q 'ok installed'; then
  echo "a flitterpane package is installed already; left alone"
  exit 77
fi

work=$(mktemp -d)
chmod 755 "$work"
xvfb_pid=
installed=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  [ -n "$installed" ] && apt-get remove -y -qq flitterpane >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  [ -f "$work/mate.log" ] && tail -n 20 "$work/mate.log" >&2
  exit 1
}
export DEBIAN_FRONTEND=noninteractive

"$cpack" -G DEB --config "$config" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack"; }
# Where the README's commands look for it.
mkdir -p "$work/tree/build/saver"
cp "$work/out/flitterpane_1.00-1_amd64.deb" "$work/tree/build/saver/"
cd "$work/tree"

installed=yes
eval "$apt_install" <<<y >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "$apt_install"; }
dpkg -L flitterpane >"$work/files"

# MATE's screen saver, as root on the test's own Xvfb, its settings in a
# HOME of the test's own (set before the session: the bus starts
# dconf-service with the environment it has then).
start_xvfb "$work"
export HOME=$work/home XDG_RUNTIME_DIR=$work/run
mkdir -p "$HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"
export WORK=$work MATE_RECIPE=$mate_recipe
dbus-run-session -- bash -euo pipefail -c '
fail() { echo "FAIL: $*" >&2; tail -n 20 "$WORK/mate.log" >&2; kill "$daemon" 2>/dev/null; exit 1; }
eval "$MATE_RECIPE"
gsettings set org.mate.screensaver lock-enabled false
gsettings set org.mate.screensaver idle-activation-enabled false
mate-screensaver --no-daemon --debug >"$WORK/mate.log" 2>&1 &
daemon=$!
for _ in $(seq 100); do
  mate-screensaver-command --query >/dev/null 2>&1 && break
  sleep 0.1
done
mate-screensaver-command --activate || fail "--activate"

# The saver, a child of the daemon, started from the entry through the link.
hack=
for _ in $(seq 100); do
  hack=$(pgrep -P "$daemon" | head -n1) && [ -n "$hack" ] && break
  sleep 0.1
done
[ -n "$hack" ] || fail "the daemon started nothing"
[ "$(readlink "/proc/$hack/exe")" = /usr/bin/flitterpane ] ||
  fail "the daemon runs $(readlink "/proc/$hack/exe")"
[ "$(tr "\0" " " <"/proc/$hack/cmdline")" = "/usr/libexec/xscreensaver/flitterpane /S " ] ||
  fail "the command: $(tr "\0" " " <"/proc/$hack/cmdline")"
tr "\0" "\n" <"/proc/$hack/environ" | grep -q "^XSCREENSAVER_WINDOW=0x" || fail "no XSCREENSAVER_WINDOW"

# All that is not the saver'"'"'s grey (a grey border added, then trimmed off)
# fits in the butterfly'"'"'s 50 by 50 pixels, and it moves. The daemon'"'"'s
# window is black until the saver'"'"'s first tick (GTK fills it so in its
# first frame, sometimes after the saver has started, without an Expose),
# and grey everywhere but the butterfly after that: a black trail behind it,
# or black round it, would fail.
look() {
  xwd -root -silent | convert xwd:- -bordercolor "#C0C0C0" -border 1 -trim -format "%w %h %X %Y" info:
}
butterfly() { [ "$w" -le 50 ] && [ "$h" -le 50 ] && [ "$w" -ge 20 ]; }
for _ in $(seq 50); do
  read -r w h x1 y1 <<<"$(look)"
  butterfly && break
  sleep 0.1
done
butterfly || fail "not the butterfly: ${w}x${h}"
for _ in 1 2 3; do
  sleep 0.6
  read -r w h x2 y2 <<<"$(look)"
  butterfly || fail "not the butterfly alone on grey: ${w}x${h}"
done
[ "$x1$y1" != "$x2$y2" ] || fail "the butterfly does not move ($x1$y1)"

mate-screensaver-command --deactivate || fail "--deactivate"
for _ in $(seq 50); do
  [ -e "/proc/$hack" ] || break
  sleep 0.1
done
[ ! -e "/proc/$hack" ] || fail "the saver still runs after --deactivate"
for exe in /proc/[0-9]*/exe; do
  [ "$(readlink "$exe" 2>/dev/null)" != /usr/bin/flitterpane ] || fail "a saver left running: $exe"
done
kill "$daemon"
wait "$daemon" || true
' || fail "under MATE's screen saver"
grep -q "Setting command for job: '/usr/libexec/xscreensaver/flitterpane /S'" "$work/mate.log" ||
  fail "the daemon's command"

# apt remove leaves none of its files; its own folders go with them.
eval "$apt_remove" <<<y >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "$apt_remove"; }
installed=
while read -r path; do
  [ "$path" = /. ] && continue
  if [ -L "$path" ] || [ -f "$path" ]; then fail "left after remove: $path"; fi
done <"$work/files"
[ ! -e /usr/share/doc/flitterpane ] || fail "left after remove: /usr/share/doc/flitterpane"
# Nothing is left to purge, and apt says so.
if apt purge -y flitterpane >"$work/purge.log" 2>&1; then fail "apt purge found a package"; fi
grep -q "E: Unable to locate package flitterpane" "$work/purge.log" || { cat "$work/purge.log"; fail "apt purge"; }
echo "ok"
