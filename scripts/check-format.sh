#!/usr/bin/env bash
# Fails when a C++ file of the project is not formatted by .clang-format.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h' 2>/dev/null || find host client tests bench -name '*.cpp' -o -name '*.h')
if ((${#files[@]})); then
    clang-format --dry-run --Werror "${files[@]}"
fi
echo "format: ${#files[@]} files clean"
