#!/usr/bin/env bash
# Sets Kalveo up on a private MariaDB server (its own data folder under the
# user's data folder and its own local port; no system service is touched)
# and opens it. The first run creates the database and the first user.
set -euo pipefail
cd "$(dirname "$0")"
root=$(pwd)

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "No display found: Kalveo needs a graphical session (set DISPLAY)." >&2
    exit 1
fi

tools/deps.sh
# The programs only, in a build folder of their own: test.sh's build stays as it is.
build=$root/build-run
cmake -S . -B "$build" -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j"$(nproc)"
. tools/mariadb.sh
. tools/shop.sh

bin=$build/bin
trap shop_server_down EXIT
trap 'exit 130' INT TERM
shop_server_up "${XDG_DATA_HOME:-$HOME/.local/share}/kalveo" "$bin" "$bin/kalveo-setup"
[ -x "$bin/zandrix" ] && ln -sf zandrix "$bin/PelmoraLiveUpdate.exe"
"$bin/kalveo"
