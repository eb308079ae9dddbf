#!/usr/bin/env bash
# Builds the Debian package with CPack from this build tree, reads it back
# with dpkg-deb, runs lintian on it, unpacks it into a throw-away root and
# runs the saver from there on a private Xvfb.
# Usage: deb_test.sh CPACK CPACK_CONFIG
set -euo pipefail
source "$(dirname "$0")/private_xvfb.sh"
cpack=$1
config=$2

work=$(mktemp -d)
xvfb_pid=
saver_pid=
cleanup() {
  [ -n "$saver_pid" ] && kill "$saver_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Under a strict umask, which CPack's staging folders would otherwise keep.
(umask 077 && "$cpack" -G DEB --config "$config" -B "$work/out" >"$work/cpack.log" 2>&1) ||
  { cat "$work/cpack.log"; fail "cpack"; }
deb=$work/out/flitterpane_1.00-1_amd64.deb
[ -f "$deb" ] || fail "no $(basename "$deb"); made: $(ls "$work/out")"

# The files, their modes and owners: no more, no fewer.
diff -u - <(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $1, $2, $6, $7, $8}' | sed 's/ *$//' | sort) <<'LIST' ||
-rw-r--r-- root/root ./usr/share/applications/screensavers/flitterpane.desktop
-rw-r--r-- root/root ./usr/share/doc/flitterpane/changelog.Debian.gz
-rw-r--r-- root/root ./usr/share/doc/flitterpane/copyright
-rw-r--r-- root/root ./usr/share/lintian/overrides/flitterpane
-rw-r--r-- root/root ./usr/share/man/man6/flitterpane.6.gz
-rw-r--r-- root/root ./usr/share/xscreensaver/config/flitterpane.xml
-rwxr-xr-x root/root ./usr/bin/flitterpane
lrwxrwxrwx root/root ./usr/libexec/xscreensaver/flitterpane -> ../../bin/flitterpane
LIST
  fail "the package's files"

# Every folder 0755, owned by root.
folders=$(dpkg-deb -c "$deb" | awk '$1 ~ /^d/ && ($1 != "drwxr-xr-x" || $2 != "root/root")')
[ -z "$folders" ] || fail "folders: $folders"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = flitterpane ] || fail "Package: $(field Package)"
[ "$(field Version)" = 1.00-1 ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = amd64 ] || fail "Architecture: $(field Architecture)"

root=$work/root
dpkg -x "$deb" "$root"
saver=$root/usr/bin/flitterpane

# Stripped: no symbol table, no debug information, no compiler notes.
sections=$(readelf -SW "$saver")
if grep -Eq '\.(symtab|debug_[a-z]+|comment) ' <<<"$sections"; then
  fail "the binary is not stripped"
fi

# Every library the binary needs comes from a package that Depends names.
depends=$(field Depends)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
for library in $(readelf -dW "$saver" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
  package=$(dpkg -S "*/$multiarch/$library" | head -n1 | cut -d: -f1)
  [ -n "$package" ] || fail "no package has $library"
  grep -Eq "(^|, )$package( |,|$)" <<<"$depends" || fail "$library ($package) not in Depends: $depends"
done

# xscreensaver's settings find the entry by the program's name and run the
# name with the entry's arguments: that must be the installed "flitterpane /S".
/usr/bin/python3 - "$root/usr/share/xscreensaver/config/flitterpane.xml" "$root/usr/bin" <<'PY' ||
import os, re, sys, xml.etree.ElementTree as ET
entry = ET.parse(sys.argv[1]).getroot()
assert entry.tag == "screensaver", entry.tag
name = entry.get("name")
assert os.path.basename(sys.argv[1]) == name + ".xml", name
assert os.access(os.path.join(sys.argv[2], name), os.X_OK), name
assert entry.get("_label") == "Flitterpane", entry.get("_label")
command = [name] + [c.get("arg") for c in entry.findall("command")]
assert command == ["flitterpane", "/S"], command
# As the other hacks' entries have it: what it shows, then a paragraph of its
# own with the credits and the year.
paragraphs = entry.findtext("_description").strip().split("\n\n")
assert len(paragraphs) == 2 and paragraphs[0], paragraphs
assert re.fullmatch(r"Written by [^;\n]+; 20[0-9][0-9]\.", paragraphs[1]), paragraphs[1]
assert len(entry) == 2, [c.tag for c in entry]  # no options
PY
  fail "the xscreensaver entry"

# MATE's screen saver runs the entry's command only from its hack folders:
# the entry names the link there, and the link leads to the program.
entry=$root/usr/share/applications/screensavers/flitterpane.desktop
[ "$(sed -n 's/^Exec=//p' "$entry")" = "/usr/libexec/xscreensaver/flitterpane /S" ] ||
  fail "the MATE entry runs: $(grep '^Exec=' "$entry")"
grep -qx 'Categories=Screensaver;' "$entry" || fail "the MATE entry is not a screen saver"
[ "$(readlink -f "$root/usr/libexec/xscreensaver/flitterpane")" = "$saver" ] ||
  fail "the hack folder's link leads to $(readlink "$root/usr/libexec/xscreensaver/flitterpane")"
desktop-file-validate "$entry" || fail "the MATE entry is not a valid desktop entry"

# lintian: no error and no warning (overrides are in the package).
lintian --fail-on error,warning --pedantic "$deb" >"$work/lintian.log" 2>&1 ||
  { cat "$work/lintian.log"; fail "lintian"; }
grep -v 'root privileges' "$work/lintian.log" || true

# The unpacked saver runs: a full-screen grey window with the butterfly
# moving on it, and a key ends it with status 0.
start_xvfb "$work"
mkdir -m 700 "$work/run"
XDG_RUNTIME_DIR=$work/run "$saver" /S 2>"$work/stderr" &
saver_pid=$!
window=$(timeout 10 xdotool search --sync --onlyvisible --classname flitterpane | head -n1) ||
  fail "no window"
geometry=$(xwininfo -id "$window" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
[ "$geometry" = 640x480 ] || fail "window is $geometry"
sleep 0.5
xwd -root -silent -out "$work/a.xwd"
sleep 0.6
xwd -root -silent -out "$work/b.xwd"
[ "$(convert "$work/a.xwd" -format '%[hex:p{0,0}]' info:)" = C0C0C0 ] || fail "no grey"
[ "$(convert "$work/a.xwd" -format '%k' info:)" -gt 1 ] || fail "no butterfly"
cmp -s "$work/a.xwd" "$work/b.xwd" && fail "the butterfly does not move"
xdotool key space
status=0
for _ in $(seq 50); do
  kill -0 "$saver_pid" 2>/dev/null || break
  sleep 0.1
done
wait "$saver_pid" || status=$?
saver_pid=
[ "$status" -eq 0 ] || fail "status $status: $(cat "$work/stderr")"
[ ! -s "$work/stderr" ] || fail "stderr: $(cat "$work/stderr")"
echo "ok"
