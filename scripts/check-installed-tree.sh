#!/usr/bin/env bash
# Installs a build folder to a temporary prefix and checks the tree a package would hold: the
# program, the desktop entry, the icons at their sizes and the AppStream metainfo, the last two
# checked by Debian's own validators.
# Usage: scripts/check-installed-tree.sh BUILD_DIR
set -euo pipefail
build="${1:?usage: $0 BUILD_DIR}"
id=com.clavora.v10
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null
share="$prefix/share"
failed=0
expect() {
    if [[ -e "$prefix/$1" ]]; then echo "ok: $1"; else echo "missing: $1"; failed=1; fi
}
expect bin/clavora
expect "share/applications/$id.desktop"
expect "share/metainfo/$id.metainfo.xml"
expect "share/icons/hicolor/scalable/apps/$id.svg"
for size in 32x32 128x128 128x128@2; do
    png="share/icons/hicolor/$size/apps/$id.png"
    expect "$png"
    [[ -e "$prefix/$png" ]] || continue
    pixels="${size%@2}"
    pixels="${pixels%%x*}"
    [[ "$size" == *@2 ]] && pixels=$((pixels * 2))
    actual="$(identify -format '%wx%h' "$prefix/$png")"
    if [[ "$actual" != "${pixels}x${pixels}" ]]; then
        echo "wrong size: $png is $actual, not ${pixels}x${pixels}"
        failed=1
    fi
done

echo "desktop-file-validate:"
desktop-file-validate "$share/applications/$id.desktop" || failed=1
echo "appstreamcli validate:"
appstreamcli validate --no-net --pedantic "$share/metainfo/$id.metainfo.xml" || failed=1
exit "$failed"
