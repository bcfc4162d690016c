#!/usr/bin/env bash
# Proves the Debian package on truly fresh Debian 12 roots (see fresh-machine.sh; as root):
#   1. in one fresh root, the README set-up installs what the build needs and cpack makes the .deb;
#   2. in another, `apt-get install ./clavora_*.deb` installs it with its dependencies, the
#      installed program shows its window under Xvfb, and `apt-get purge` removes it and leaves
#      the user's vault folder as it was.
# Works on the committed HEAD. FRESH_MACHINE overrides the tool's path.
set -euo pipefail
cd "$(dirname "$0")/.."
repo="$PWD"
tool="${FRESH_MACHINE:-$repo/../shared/tools/fresh-machine.sh}"
[[ -x "$tool" || -f "$tool" ]] || { echo "fresh-machine.sh not found at $tool (set FRESH_MACHINE)" >&2; exit 2; }

stage="$(mktemp -d)"
trap 'rm -rf "$stage"' EXIT
bash "$tool" prepare

echo "=== fresh root 1: build the package"
build_log="$stage/build.log"
FRESH_KEEP=1 bash "$tool" run "$repo" '
    set -euo pipefail
    bash scripts/install-deps.sh >/dev/null
    cmake --preset default -DCLAVORA_BUILD_TESTS=OFF >/dev/null
    cmake --build --preset default --target clavora -j "$(nproc)" | tail -n 1
    cd build/default && cpack -G DEB | tail -n 2
    dpkg-deb --info clavora_*.deb | sed -n "/Package:/,/Description:/p"' | tee "$build_log"
kept="$(sed -n 's/^kept: //p' "$build_log" | tail -n 1)"
[[ -n "$kept" && -d "$kept" ]] || { echo "the build root was not kept" >&2; exit 1; }
mkdir -p "$stage/shared"
cp "$kept"/root/src/"$(basename "$repo")"/build/default/clavora_*.deb "$stage/shared/"
rm -rf --one-file-system -- "$kept"

# The second root gets the package as ../shared of a clone of this HEAD.
git clone -q --no-hardlinks "$repo" "$stage/repo"

echo "=== fresh root 2: install, start, purge"
bash "$tool" run "$stage/repo" '
    set -euo pipefail
    apt-get update -q >/dev/null
    (cd ../shared && apt-get install -y -q ./clavora_*.deb) | tail -n 3
    if ldd /usr/bin/clavora | grep "not found"; then echo "FAIL: missing libraries"; exit 1; fi
    # Only now the tools of this check, so that they cannot supply a library the package lacks.
    apt-get install -y -q --no-install-recommends xvfb xauth x11-utils >/dev/null
    export HOME=/root XDG_RUNTIME_DIR=/tmp/runtime && mkdir -p -m 700 "$XDG_RUNTIME_DIR"
    vault="$HOME/.local/share/com.clavora.v10"
    mkdir -p "$vault" && printf "sealed vault item" >"$vault/pw_vault_data.dat"
    xvfb-run -a -s "-screen 0 1280x1024x24" bash -c "
        clavora 2>/tmp/clavora.log & pid=\$!
        for _ in \$(seq 100); do
            xwininfo -root -tree | grep -q \"CLAVORA - V10\" && break
            sleep 0.1
        done
        xwininfo -root -tree | grep \"CLAVORA - V10\" || { cat /tmp/clavora.log; exit 1; }
        kill \$pid; wait \$pid || true"
    echo "window shown"
    before="$(cd "$HOME/.local/share" && find . -type f -exec sha256sum {} + | sort)"
    apt-get purge -y -q clavora | tail -n 1
    if dpkg -s clavora >/dev/null 2>&1 || [[ -e /usr/bin/clavora ]]; then echo "FAIL: not purged"; exit 1; fi
    after="$(cd "$HOME/.local/share" && find . -type f -exec sha256sum {} + | sort)"
    [[ "$before" == "$after" ]] || { echo "FAIL: the user data changed"; exit 1; }
    echo "purged; user data untouched:"; echo "$after"'
echo "=== fresh-root package check passed"
