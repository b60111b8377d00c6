#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need.
# Only the server binaries are installed (mariadb-server-core): no system
# database service is set up or started.
set -euo pipefail

packages=(
    cmake g++ make pkg-config
    qt6-base-dev qt6-base-dev-tools libqt6sql6-mysql libgl-dev qt6-translations-l10n qt6-webengine-dev
    qt6-multimedia-dev gstreamer1.0-plugins-good
    fonts-liberation2 fonts-dejavu-core poppler-utils
    libsodium-dev nettle-dev libzip-dev libmariadb-dev
    mariadb-server-core mariadb-client
    util-linux
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
