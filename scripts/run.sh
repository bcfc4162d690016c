#!/usr/bin/env bash
# Builds CLAVORA and starts it. Without a display it runs under Xvfb, saves a screenshot of the
# window and prints where; when the program stops before that, it fails with the program's own
# messages and exit status instead.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" --target clavora
program="$PWD/build/default/host/app/clavora"

if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then
    exec "$program"
fi

mkdir -p screenshots
shot="$PWD/screenshots/clavora-$(date -u +%Y%m%dT%H%M%SZ).png"
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
chmod 700 "$XDG_RUNTIME_DIR"
# Inside Xvfb: give the program four seconds to show its window; exit 3 with its status in the
# log's last line when it stopped before.
status=0
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    "$1" 2>"$3" & pid=$!
    for _ in $(seq 40); do
        if ! kill -0 "$pid" 2>/dev/null; then
            code=0; wait "$pid" || code=$?
            echo "exit status $code" >>"$3"
            exit 3
        fi
        sleep 0.1
    done
    import -window root "$2"
    kill "$pid"; wait "$pid" 2>/dev/null || true
' _ "$program" "$shot" "$log" || status=$?

if ((status != 0)); then
    echo "CLAVORA did not show its window under Xvfb (no screenshot). Its messages:" >&2
    cat "$log" >&2
    exit 1
fi
echo "No display: CLAVORA ran under Xvfb. Screenshot of its window: $shot"
