#!/usr/bin/env bash
# Installs every Debian package needed to build, run and test CLAVORA. Idempotent.
set -euo pipefail

packages=(
    cmake ninja-build g++ mold clang-format
    # Debian packaging: cpack -G DEB reads the binaries with file and dpkg-shlibdeps.
    dpkg-dev file
    qt6-base-dev qt6-declarative-dev qt6-translations-l10n
    # Qt Quick's accessible item, extended for the password fields.
    qt6-declarative-private-dev
    qml6-module-qtquick qml6-module-qtqml qml6-module-qtqml-models qml6-module-qtqml-workerscript
    qml6-module-qtquick-window qml6-module-qtquick-controls qml6-module-qtquick-templates
    qml6-module-qtquick-layouts qml6-module-qtquick-dialogs qml6-module-qt-labs-folderlistmodel
    qml6-module-qt5compat-graphicaleffects qml6-module-qttest
    libssl-dev libsqlite3-dev nlohmann-json3-dev libicu-dev libbenchmark-dev
    fonts-inter fonts-dejavu-core
    # CJK and colour emoji in entries (the lighter CJK face: 5 MB against 91 MB for Noto CJK).
    fonts-wqy-microhei fonts-noto-color-emoji
    xvfb xauth x11-apps libgl1-mesa-dri imagemagick
    desktop-file-utils appstream
    clang-14 libclang-rt-14-dev
    nodejs
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if ((${#missing[@]} == 0)); then
    exit 0
fi

sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then
    sudo_cmd=(sudo)
fi

echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
