#!/usr/bin/env bash
# The tree follows .clang-format.
cd "$(dirname "$0")/.." || exit 1
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
