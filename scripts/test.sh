#!/usr/bin/env bash
# Builds CLAVORA and runs the whole test suite: formatting, a sanitizer build (ASan + UBSan),
# the optimised build, then the fuzz targets (clang): each seed corpus replayed and each target
# fuzzed for a few seconds. Benchmarks are not built here (preset "bench").
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
chmod 700 "$XDG_RUNTIME_DIR"

bash scripts/check-format.sh

jobs="$(nproc)"
for preset in sanitize default fuzz; do
    echo "== $preset build =="
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j "$jobs"
    ctest --preset "$preset" -j "$jobs"
done
