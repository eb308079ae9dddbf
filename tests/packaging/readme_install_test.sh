#!/usr/bin/env bash
# The README's install under ~/.local and its uninstall, run as they are
# written there on this build tree (as build/saver), in a HOME of the test's
# own: twice, once with other programs' files already in ~/.local, which must
# stay, and once with no ~/.local at all. The install gives the program
# and the entries beside it; the uninstall leaves HOME as it was, with no
# empty folder of the install's behind.
# Usage: readme_install_test.sh README BUILD_DIR
set -euo pipefail
readme=$1
build=$2
source "$(dirname "$0")/readme_block.sh"
install=$(readme_block "$readme" "must be on your")
uninstall=$(readme_block "$readme" "Uninstall what that installed")
[ -n "$install" ] && [ -n "$uninstall" ] || { echo "FAIL: no recipe in $readme" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
mkdir -p "$work/tree/build"
ln -s "$build" "$work/tree/build/saver"
cd "$work/tree"

for setup in others none; do
  export HOME=$work/home-$setup
  mkdir "$HOME"
  echo "a file of the user's own" >"$HOME/notes"
  if [ "$setup" = others ]; then
    mkdir -p "$HOME/.local/bin" "$HOME/.local/share/applications" "$HOME/.local/share/man/man1"
    echo "#!/bin/sh" >"$HOME/.local/bin/other"
    echo "[Desktop Entry]" >"$HOME/.local/share/applications/other.desktop"
    echo ".TH OTHER 1" >"$HOME/.local/share/man/man1/other.1"
  fi
  before=$(find "$HOME" -printf '%y %m %P\n' | sort)

  eval "$install" >"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "$install"; }
  local_dir=$HOME/.local
  [ -x "$local_dir/bin/flitterpane" ] || fail "no $local_dir/bin/flitterpane"
  [ "$(readlink -f "$local_dir/libexec/xscreensaver/flitterpane")" = "$local_dir/bin/flitterpane" ] ||
    fail "the hack folder's link"
  grep -qxF "Exec=$local_dir/libexec/xscreensaver/flitterpane /S" \
    "$local_dir/share/applications/screensavers/flitterpane.desktop" || fail "the MATE entry"
  [ -f "$local_dir/share/xscreensaver/config/flitterpane.xml" ] || fail "the xscreensaver entry"
  [ -f "$local_dir/share/man/man6/flitterpane.6.gz" ] || fail "the man page"

  eval "$uninstall" >"$work/uninstall.log" 2>&1 || { cat "$work/uninstall.log"; fail "$uninstall"; }
  after=$(find "$HOME" -printf '%y %m %P\n' | sort)
  diff -u <(echo "$before") <(echo "$after") || fail "HOME is not as it was ($setup)"
done
echo "ok"
