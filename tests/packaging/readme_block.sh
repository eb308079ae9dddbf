# Sourced by the tests that run the README's recipes as they are written.
# readme_block README TEXT: the indented (four-space) block that comes next
# after the first line holding TEXT, without its indent.
readme_block() {
  awk -v text="$2" '
    !found && index($0, text) { found = 1; next }
    found && /^    / { inside = 1; print substr($0, 5); next }
    inside { exit }
  ' "$1"
}
