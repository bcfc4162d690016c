#!/usr/bin/env bash
# Builds CLAVORA and starts it. Without a display it runs under Xvfb, saves a screenshot of the
# window and prints where.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" --target clavora
program="$PWD/build/default/host/clavora"

if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then
    exec "$program"
fi

mkdir -p screenshots
shot="$PWD/screenshots/clavora-$(date -u +%Y%m%dT%H%M%SZ).png"
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
chmod 700 "$XDG_RUNTIME_DIR"
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    "$1" & pid=$!
    sleep 4
    import -window root "$2"
    kill "$pid"; wait "$pid" 2>/dev/null || true
' _ "$program" "$shot"
echo "No display: CLAVORA ran under Xvfb. Screenshot of its window: $shot"
