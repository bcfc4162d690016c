#!/usr/bin/env bash
# Configures and builds one CMake preset (see CMakePresets.json) with one job per core.
set -euo pipefail
cd "$(dirname "$0")/.."

preset="$1"
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)"
