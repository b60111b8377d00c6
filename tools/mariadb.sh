#!/usr/bin/env bash
# A private MariaDB server: its own data folder, its own local port, never the
# system service. Sourced by run.sh and test.sh.
#   mariadb_init DATADIR      create the data folder when missing
#   mariadb_start DATADIR PORT [BUFFER_POOL [OPTION...]]
#                             start the server and wait until it answers; its
#                             process id is left in mariadb_pid. BUFFER_POOL is
#                             InnoDB's buffer pool (64M, enough for the tests);
#                             OPTIONs go to mariadbd as they stand
#                             ("${mariadb_throwaway[@]}": no waiting for the disk).
#                             Fails with 2 when another program has the port
#                             (start again on another), 1 on any other failure
#   mariadb_stop DATADIR [PID]  stop it (PID: the process that mariadb_start left)
#   mariadb_sql DATADIR ...   run the client as the owner over the server's socket
# Administrators get in only through the socket, as the system user that owns
# the server (socket authentication): root has no password over TCP. Files are
# read and written only in DATADIR.files (LOAD DATA, SELECT ... INTO OUTFILE);
# temporary files go to DATADIR.tmp, not to a folder that other servers share.

# The buffer pool of a shop's server: the tables and indexes a shop of 100,000
# clients reads every day (the lists, the open orders, the lines), photos
# aside, stay in memory on an ordinary workstation.
shop_default_buffer_pool=512M

# A throwaway server's data need not outlive a crash of the machine: without
# waiting for the disk at every commit and table created, a test's fresh
# database takes milliseconds instead of seconds on a busy disk.
mariadb_throwaway=(--innodb-flush-log-at-trx-commit=0 --innodb-doublewrite=0 --innodb-flush-method=nosync --sync-frm=0)

mariadb_user_args() {
    # mariadbd refuses to run as root unless told to.
    if [ "$(id -u)" -eq 0 ]; then echo "--user=root"; fi
}

mariadb_owner() {
    id -un
}

mariadb_init() {
    local dir=$1
    [ -d "$dir/mysql" ] && return 0
    mkdir -p "$dir"
    mkdir -p -m 700 "$dir.tmp"
    mariadb-install-db --no-defaults $(mariadb_user_args) --datadir="$dir" --tmpdir="$dir.tmp" \
        --auth-root-authentication-method=socket --auth-root-socket-user="$(mariadb_owner)" \
        --skip-test-db --lower-case-table-names=1 >"$dir.install.log" 2>&1 \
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
    mariadb --no-defaults --default-character-set=utf8mb4 --socket="$dir/sock" -u"$(mariadb_owner)" "$@"
}

mariadb_running() {
    # Answers "alive" also when the account is refused.
    mariadb-admin --no-defaults --socket="$1/sock" -u"$(mariadb_owner)" ping >/dev/null 2>&1
}

mariadb_start() {
    local dir=$1 port=$2 pool=${3:-64M}
    shift $(($# < 3 ? $# : 3))
    # Files and temporary tables in folders of the server's own: no file access
    # elsewhere, and nothing clearing the system's temporary folder pulls them away.
    mkdir -p -m 700 "$dir.files" "$dir.tmp"
    local logged=0 # what the log held before this start
    [ -f "$dir/error.log" ] && logged=$(stat -c %s "$dir/error.log")
    mariadbd --no-defaults $(mariadb_user_args) --datadir="$dir" --socket="$dir/sock" --pid-file="$dir/mariadbd.pid" \
        --port="$port" --bind-address=127.0.0.1 --skip-name-resolve --lower-case-table-names=1 \
        --secure-file-priv="$dir.files" --tmpdir="$dir.tmp" \
        --log-error="$dir/error.log" --innodb-buffer-pool-size="$pool" --max-connections=400 "$@" 2>/dev/null &
    mariadb_pid=$!
    for _ in $(seq 1 300); do
        mariadb_running "$dir" && return 0
        if ! kill -0 "$mariadb_pid" 2>/dev/null; then
            # A port found free may be taken before the server binds it, and a
            # kept one by another program since the last start.
            if grep -q "Bind on TCP/IP port" < <(tail -c +$((logged + 1)) "$dir/error.log" 2>/dev/null); then
                return 2
            fi
            break
        fi
        sleep 0.1
    done
    echo "MariaDB did not start; see $dir/error.log" >&2
    tail -20 "$dir/error.log" >&2 || true
    return 1
}

mariadb_stop() {
    local dir=$1 pid=${2:-}
    # A data folder from before socket authentication only has a root without
    # password until kalveo-setup has secured it.
    mariadb-admin --no-defaults --socket="$dir/sock" -u"$(mariadb_owner)" shutdown >/dev/null 2>&1 && return 0
    mariadb-admin --no-defaults --socket="$dir/sock" -uroot shutdown >/dev/null 2>&1 && return 0
    # No account may ask (a set-up that failed half-way): the server ends cleanly on TERM as well.
    if [ -n "$pid" ]; then kill -TERM "$pid" 2>/dev/null || true; fi
}
