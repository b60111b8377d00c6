#!/usr/bin/env bash
# Builds the benchmarks and runs them against a throwaway MariaDB, the way
# test.sh runs the tests; prints the results and stops the server.
# Arguments go to every benchmark program (QtTest options such as
# "-median 5", or the name of one benchmark function).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

tools/deps.sh
. tools/mariadb.sh

# A build folder of its own: test.sh's build stays as it is.
build=${BUILD_DIR:-$root/build-bench}
cmake -S . -B "$build" >/dev/null
cmake --build "$build" --target benchmarks -j"$(nproc)"

run=$(mktemp -d "${TMPDIR:-/tmp}/kalveo-bench.XXXXXX")
data=$run/db
cleanup() {
    mariadb_stop "$data" "${mariadb_pid:-}"
    wait 2>/dev/null || true
    rm -rf "$run"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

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

status=0
for program in "$build"/bench/bench_*; do
    [ -f "$program" ] && [ -x "$program" ] || continue
    log=$run/$(basename "$program").txt
    # Each measurement is the median of five; the
    # offscreen platform's notes on what it cannot do are left out.
    "$program" -median 5 "$@" 2>&1 | sed '/This plugin does not support/d' | tee "$log" || status=1
    echo
    echo "== $(basename "$program") =="
    awk '/^QINFO/ { sub(/^QINFO *: *[^ ]* /, ""); print "  " $0; next }
         /^RESULT/ { sub(/^RESULT *: */, ""); name = $0; next }
         name != "" { sub(/^ */, ""); printf "  %-58s %s\n", name, $0; name = "" }' "$log"
    echo
done
exit $status
