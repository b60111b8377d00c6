#!/usr/bin/env bash
# The throwaway server that test.sh runs the tests against, and bench/run.sh
# the benchmarks. Sourced after tools/mariadb.sh.
#   test_server_up RUNDIR [BUFFER_POOL [OPTION...]]
#                            starts a new server in RUNDIR/db on a free local
#                            port, with the open account kalveo_test, and
#                            exports what the test programs read: the server
#                            and account, the offscreen platform, and
#                            temporary, runtime, cache, config and data
#                            folders inside RUNDIR; OPTIONs go to mariadbd
#   test_server_down RUNDIR  stops it again

test_server_up() {
    local run=$1 data=$1/db pool=${2:-64M} port started=0
    shift $(($# < 2 ? $# : 2))
    mariadb_init "$data" || return 1
    for _ in 1 2 3 4 5; do
        port=$(mariadb_free_port)
        if mariadb_start "$data" "$port" "$pool" "$@"; then started=1; break; fi
    done
    [ "$started" = 1 ] || return 1
    mariadb_sql "$data" -e "CREATE USER 'kalveo_test'@'%' IDENTIFIED BY 'kalveo_test';
        GRANT ALL PRIVILEGES ON *.* TO 'kalveo_test'@'%' WITH GRANT OPTION;" || return 1

    export KALVEO_TEST_DB_HOST=127.0.0.1 KALVEO_TEST_DB_PORT=$port
    export KALVEO_TEST_DB_USER=kalveo_test KALVEO_TEST_DB_PASSWORD=kalveo_test
    export QT_QPA_PLATFORM=offscreen
    export TMPDIR=$run/tmp
    export XDG_RUNTIME_DIR=$run/runtime XDG_CACHE_HOME=$run/cache XDG_CONFIG_HOME=$run/config XDG_DATA_HOME=$run/data
    export DBUS_SESSION_BUS_ADDRESS=disabled:
    mkdir -p "$TMPDIR" "$XDG_RUNTIME_DIR" "$XDG_CACHE_HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
    chmod 700 "$XDG_RUNTIME_DIR"
}

test_server_down() {
    mariadb_stop "$1/db" "${mariadb_pid:-}"
}
