#!/usr/bin/env bash
# Installs what is needed, builds, runs every test against a throwaway MariaDB.
set -euo pipefail
cd "$(dirname "$0")"
root=$(pwd)

tools/deps.sh
. tools/mariadb.sh

build=${BUILD_DIR:-$root/build}
werror=${KALVEO_WERROR:-OFF}
[ "${CI:-}" = "true" ] && werror=ON
cmake -S . -B "$build" -DKALVEO_WERROR=$werror >/dev/null
cmake --build "$build" -j"$(nproc)"

run=$(mktemp -d "${TMPDIR:-/tmp}/kalveo-test.XXXXXX")
data=$run/db
cleanup() {
    mariadb_stop "$data" "${mariadb_pid:-}"
    wait 2>/dev/null || true
    rm -rf "$run"
}
trap cleanup EXIT INT TERM

mariadb_init "$data"
started=0
for _ in 1 2 3 4 5; do
    port=$(mariadb_free_port)
    if mariadb_start "$data" "$port"; then started=1; break; fi
done
[ "$started" = 1 ] || exit 1
mariadb_sql "$data" -e "CREATE USER 'kalveo_test'@'%' IDENTIFIED BY 'kalveo_test';
    GRANT ALL PRIVILEGES ON *.* TO 'kalveo_test'@'%' WITH GRANT OPTION;"

export KALVEO_TEST_DB_HOST=127.0.0.1 KALVEO_TEST_DB_PORT=$port
export KALVEO_TEST_DB_USER=kalveo_test KALVEO_TEST_DB_PASSWORD=kalveo_test
export QT_QPA_PLATFORM=offscreen
export TMPDIR=$run/tmp
export XDG_RUNTIME_DIR=$run/runtime XDG_CACHE_HOME=$run/cache XDG_CONFIG_HOME=$run/config XDG_DATA_HOME=$run/data
export DBUS_SESSION_BUS_ADDRESS=disabled:
mkdir -p "$TMPDIR" "$XDG_RUNTIME_DIR" "$XDG_CACHE_HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
chmod 700 "$XDG_RUNTIME_DIR"
# Tests that run as another local user need to reach their temporary files.
chmod 755 "$run"
chmod 1777 "$TMPDIR"

cd "$build"
ctest --output-on-failure -j"$(nproc)" "$@"
