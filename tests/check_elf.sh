#!/usr/bin/env bash
# Reads the hardening of a Linux binary back from the ELF itself: PIE, full
# RELRO, a stack that is not executable, the stack protector and fortified
# libc calls.
set -u
elf=$1
fail=0
check() {
  if eval "$2"; then echo "ok: $1"; else echo "MISSING: $1"; fail=1; fi
}
header=$(readelf -hW "$elf")
segments=$(readelf -lW "$elf")
dynamic=$(readelf -dW "$elf")
symbols=$(readelf --dyn-syms -W "$elf")

check "position-independent executable" 'grep -q "Type:[[:space:]]*DYN" <<<"$header" && grep -q "FLAGS_1.*PIE" <<<"$dynamic"'
check "RELRO segment" 'grep -q "GNU_RELRO" <<<"$segments"'
check "bound now (full RELRO)" 'grep -Eq "BIND_NOW|FLAGS.*NOW" <<<"$dynamic"'
check "non-executable stack" 'grep -E "GNU_STACK" <<<"$segments" | grep -qv "RWE"'
check "stack protector" 'grep -q "__stack_chk_fail" <<<"$symbols"'
check "fortified libc calls" 'grep -Eq "__[a-z]+_chk" <<<"$symbols"'
exit $fail
