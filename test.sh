#!/usr/bin/env bash
# Installs what is needed, builds, runs every test against a throwaway MariaDB.
set -euo pipefail
cd "$(dirname "$0")"
root=$(pwd)

tools/deps.sh
. tools/mariadb.sh
. tools/testserver.sh

build=${BUILD_DIR:-$root/build}
werror=${KALVEO_WERROR:-OFF}
[ "${CI:-}" = "true" ] && werror=ON
cmake -S . -B "$build" -DKALVEO_WERROR=$werror >/dev/null
cmake --build "$build" -j"$(nproc)"

run=$(mktemp -d "${TMPDIR:-/tmp}/kalveo-test.XXXXXX")
cleanup() {
    test_server_down "$run"
    wait 2>/dev/null || true
    rm -rf "$run"
}
trap cleanup EXIT INT TERM

test_server_up "$run" 64M "${mariadb_throwaway[@]}" || exit 1
# Tests that run as another local user need to reach their temporary files.
chmod 755 "$run"
chmod 1777 "$TMPDIR"

cd "$build"
ctest --output-on-failure -j"$(nproc)" "$@"
