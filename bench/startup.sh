#!/usr/bin/env bash
# Time to first frame and memory (RSS) after start of the built program, on a temporary home.
# Usage: bench/startup.sh [build-dir] [runs]   (offscreen platform unless DISPLAY is set)
set -euo pipefail
build="${1:-build/default}"
runs="${2:-5}"
program="$build/host/clavora"
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
export XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/run"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
[[ -n "${DISPLAY:-}" ]] || export QT_QPA_PLATFORM=offscreen
export QT_LOGGING_RULES="clavora.host.info=true"

for ((i = 1; i <= runs; i++)); do
    log="$home/run-$i.log"
    "$program" 2>"$log" &
    pid=$!
    for _ in $(seq 50); do
        grep -q "first frame" "$log" && break
        sleep 0.1
    done
    sleep 1
    rss_kb=$(awk '/VmRSS/ {print $2}' "/proc/$pid/status")
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    echo "run $i: $(grep -o 'first frame after [0-9]* ms' "$log"), RSS after start $((rss_kb / 1024)) MiB"
done
