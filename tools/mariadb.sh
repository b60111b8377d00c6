#!/usr/bin/env bash
# A private MariaDB server: its own data folder, its own local port, never the
# system service. Sourced by run.sh and test.sh.
#   mariadb_init DATADIR      create the data folder when missing
#   mariadb_start DATADIR PORT  start the server and wait until it answers
#   mariadb_stop DATADIR      stop it
#   mariadb_sql DATADIR ...   run the client as root over the server's socket

mariadb_user_args() {
    # mariadbd refuses to run as root unless told to.
    if [ "$(id -u)" -eq 0 ]; then echo "--user=root"; fi
}

mariadb_init() {
    local dir=$1
    [ -d "$dir/mysql" ] && return 0
    mkdir -p "$dir"
    mariadb-install-db --no-defaults $(mariadb_user_args) --datadir="$dir" \
        --auth-root-authentication-method=normal --skip-test-db --lower-case-table-names=1 >"$dir.install.log" 2>&1 \
        || { cat "$dir.install.log" >&2; return 1; }
}

mariadb_free_port() {
    local port
    for _ in $(seq 1 200); do
        port=$((20000 + RANDOM % 30000))
        if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
            echo "$port"
            return 0
        fi
    done
    return 1
}

mariadb_sql() {
    local dir=$1
    shift
    mariadb --no-defaults --default-character-set=utf8mb4 --socket="$dir/sock" -uroot "$@"
}

mariadb_running() {
    mariadb-admin --no-defaults --socket="$1/sock" -uroot ping >/dev/null 2>&1
}

mariadb_start() {
    local dir=$1 port=$2
    # Temporary tables in a folder of the server's own: programs clearing the
    # system's temporary folder must not pull files from under it.
    mkdir -p "$dir-tmp"
    chmod 700 "$dir-tmp"
    mariadbd --no-defaults $(mariadb_user_args) --datadir="$dir" --socket="$dir/sock" --pid-file="$dir/mariadbd.pid" \
        --tmpdir="$dir-tmp" \
        --port="$port" --bind-address=127.0.0.1 --skip-name-resolve --lower-case-table-names=1 \
        --log-error="$dir/error.log" --innodb-buffer-pool-size=64M --max-connections=400 2>/dev/null &
    local pid=$!
    for _ in $(seq 1 300); do
        mariadb_running "$dir" && return 0
        kill -0 "$pid" 2>/dev/null || break # died, e.g. the port was taken meanwhile
        sleep 0.1
    done
    echo "MariaDB did not start; see $dir/error.log" >&2
    tail -20 "$dir/error.log" >&2 || true
    return 1
}

mariadb_stop() {
    local dir=$1
    mariadb-admin --no-defaults --socket="$dir/sock" -uroot shutdown >/dev/null 2>&1 || true
}
