#!/usr/bin/env bash
# Builds CLAVORA and runs the whole test suite: formatting, a sanitizer build (ASan + UBSan) with
# its tests and the fuzz targets (each seed corpus replayed, each target fuzzed for a few seconds),
# then the optimised build and its tests. Benchmarks are not built here (preset "bench").
#
# The product is g++'s; the sanitizer build is clang's, so every change compiles with both. Clang
# also builds the fuzz targets there, with the same sanitizers: one clang build instead of two,
# and clang compiles this code base about a quarter faster than g++ at -O0.
#
# The tests of one build leave cores idle (a few long test programs run alone at the end), and so
# do the last steps of a build (links, the largest files): the next build runs beside them at a
# lower priority, its output kept apart and shown once it is done.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

# The tests' temporary homes go to a memory file system where there is one: every store flushes
# its writes, and on the disk each flush would wait behind the object files of the build running
# beside the tests (measured: a store-heavy test took twice as long beside a large write).
# Killing a test process still leaves its files as a crash would.
scratch=""
if [[ -d /dev/shm && -w /dev/shm ]] && scratch="$(mktemp -d /dev/shm/clavora-tests.XXXXXX)"; then
    export TMPDIR="$scratch"
fi
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
chmod 700 "$XDG_RUNTIME_DIR"

bash scripts/check-format.sh

jobs="$(nproc)"
logs="$(mktemp -d)"
beside=""
beside_preset=""

# A build beside the foreground work, in a process group of its own (job control on while it
# starts) so that a failure in the foreground stops it whole. It stays in this session: the
# kernel shares the processor fairly between sessions whatever their priority, so a build in a
# session of its own would not yield to the tests.
start_beside() {
    beside_preset="$1"
    set -m
    nice -n 10 bash scripts/build-preset.sh "$1" >"$logs/$1.log" 2>&1 &
    beside=$!
    set +m
}
finish_beside() {
    local status=0
    wait "$beside" || status=$?
    beside=""
    echo "== $beside_preset build =="
    cat "$logs/$beside_preset.log"
    return "$status"
}
stop_beside() {
    if [[ -n "$beside" ]]; then
        kill -TERM -- "-$beside" 2>/dev/null || true
    fi
}
clean_up() {
    stop_beside
    if [[ -n "$scratch" ]]; then
        rm -rf -- "$scratch"
    fi
}
trap clean_up EXIT

start_beside default
echo "== sanitize build =="
bash scripts/build-preset.sh sanitize
ctest --preset sanitize -j "$jobs"

finish_beside
ctest --preset default -j "$jobs"
