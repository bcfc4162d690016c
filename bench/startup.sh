#!/usr/bin/env bash
# Time to first frame and resident memory (RSS) one second after it, for the built program and
# for a bare Qt Quick window (the floor), on each scene-graph back end, on a temporary home.
# Usage: bench/startup.sh [build-dir] [runs] [baseline-build-dir]
# A baseline build (another checkout's) adds its program as one more configuration of the same
# run, so that a change is compared under the same load.
# Run it under a display (xvfb-run -a bench/startup.sh) to see the OpenGL back end; without one
# the offscreen platform is used. The configurations take turns, so they share the load.
set -euo pipefail
build="${1:-build/default}"
runs="${2:-5}"
baseline="${3:-}"
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
export XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/run"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
[[ -n "${DISPLAY:-}" ]] || export QT_QPA_PLATFORM=offscreen
export QT_LOGGING_RULES="clavora.host.info=true"
unset QT_QUICK_BACKEND QSG_RHI_BACKEND QMLSCENE_DEVICE

# The program in a build folder; a baseline built from an older checkout has it in host/.
program_in() {
    if [[ -x "$1/host/app/clavora" ]]; then echo "$1/host/app/clavora"; else echo "$1/host/clavora"; fi
}

# name | environment | program
configs=(
    "bare, OpenGL|QSG_RHI_BACKEND=opengl|$build/bench/host/app/bench_bare_window"
    "bare, software|QT_QUICK_BACKEND=software|$build/bench/host/app/bench_bare_window"
    "bare + controls, software|QT_QUICK_BACKEND=software|$build/bench/host/app/bench_bare_window --controls"
    "program, own choice||$(program_in "$build")"
    "program, OpenGL forced|QSG_RHI_BACKEND=opengl|$(program_in "$build")"
    "program, software forced|QT_QUICK_BACKEND=software|$(program_in "$build")"
)
[[ -z "$baseline" ]] || configs+=("baseline, own choice||$(program_in "$baseline")")

# One start: prints "<first frame ms> <RSS KiB>".
measure() {
    local environment="$1" program="$2" log="$home/run.log"
    env $environment $program 2>"$log" &
    local pid=$!
    for _ in $(seq 100); do
        grep -q "first frame" "$log" && break
        sleep 0.1
    done
    sleep 1
    local rss_kb
    rss_kb=$(awk '/VmRSS/ {print $2}' "/proc/$pid/status")
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    echo "$(grep -o 'first frame after [0-9]*' "$log" | grep -o '[0-9]*$') $rss_kb"
}

declare -A frames rss
for ((i = 1; i <= runs; i++)); do
    for config in "${configs[@]}"; do
        IFS='|' read -r name environment program <<<"$config"
        read -r ms kb < <(measure "$environment" "$program")
        frames[$name]+="$ms "
        rss[$name]+="$kb "
    done
done

median() { tr ' ' '\n' | grep -v '^$' | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

echo "platform: ${QT_QPA_PLATFORM:-xcb}, $runs runs each, load average: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-26s %18s %14s   %s\n' "configuration" "first frame (ms)" "RSS (MiB)" "all first frames"
declare -A medianFrame
for config in "${configs[@]}"; do
    IFS='|' read -r name _ _ <<<"$config"
    medianFrame[$name]=$(median <<<"${frames[$name]}")
    kb=$(median <<<"${rss[$name]}")
    printf '%-26s %18s %14s   %s\n' "$name" "${medianFrame[$name]}" "$((kb / 1024))" "${frames[$name]}"
done
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", (b > 0 ? a / b : 0)}'; }
echo "first frame, program's own choice / bare software: $(ratio "${medianFrame[program, own choice]}" "${medianFrame[bare, software]}")"
echo "first frame, program's own choice / bare OpenGL:   $(ratio "${medianFrame[program, own choice]}" "${medianFrame[bare, OpenGL]}")"
echo "first frame, program's own choice / bare + controls, software: $(ratio "${medianFrame[program, own choice]}" "${medianFrame[bare + controls, software]}")"
[[ -z "$baseline" ]] ||
    echo "first frame, program's own choice / baseline:     $(ratio "${medianFrame[program, own choice]}" "${medianFrame[baseline, own choice]}")"
