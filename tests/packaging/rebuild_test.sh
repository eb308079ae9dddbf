#!/usr/bin/env bash
# Builds the Debian package twice from this source tree, as the saver preset
# does, in two build trees at different paths, one after the other, and
# compares the two packages byte for byte.
# The package's members carry the changelog's date, and the program names no
# build path.
# Usage: rebuild_test.sh SOURCE_DIR CMAKE CPACK
set -euo pipefail
source=$1
cmake=$2
cpack=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
# SOURCE_DATE_EPOCH left for the package's own build to set.
unset SOURCE_DATE_EPOCH

build() {
  local tree=$1
  { "$cmake" --preset saver -S "$source" -B "$tree" &&
    "$cmake" --build "$tree" -j 4 &&
    "$cpack" -G DEB --config "$tree/CPackConfig.cmake" -B "$tree/out"; } >"$tree.log" 2>&1 ||
    { cat "$tree.log"; fail "the build in $tree"; }
}
mkdir -p "$work/second/path"
build "$work/a"
build "$work/second/path/b"
deb=flitterpane_1.00-1_amd64.deb
first=$work/a/out/$deb
second=$work/second/path/b/out/$deb

dpkg -x "$first" "$work/root"
if grep -rlaF -e "$work" -e "$source" "$work/root"; then fail "a build path in the package"; fi

changelog_date=$(dpkg-parsechangelog -l "$source/packaging/debian/changelog" -S Timestamp)
others=$(dpkg-deb --fsys-tarfile "$first" | tar -tv --full-time --numeric-owner |
  awk -v date="$(date -u -d "@$changelog_date" '+%F %T')" '$4 " " $5 != date')
[ -z "$others" ] || fail "members not dated $(date -u -d "@$changelog_date"): $others"

if ! cmp "$first" "$second"; then
  diffoscope "$first" "$second" 2>/dev/null | head -n 60 ||
    diff <(dpkg-deb -c "$first") <(dpkg-deb -c "$second")
  fail "the two packages differ"
fi
echo "ok"
