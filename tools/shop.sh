#!/usr/bin/env bash
# The shop's private MariaDB server as run.sh keeps it: data folder, port and
# the program account's password in one folder of the user's own. Sourced
# after tools/mariadb.sh by run.sh and by the test of this server.
#   shop_server_up HOME PROGRAM_FOLDER SETUP_PROGRAM
#       starts the server (creating it on the first run) and readies it with
#       kalveo-setup, whose questions read standard input; leaves Setup.ini
#       and kalveo.conf in PROGRAM_FOLDER. HOME/buffer-pool holds the
#       server's InnoDB buffer pool (written with the default on the first
#       run; a size such as 512M or 2G, read at every start); HOME/port the
#       server's port, chosen on the first run and kept, or chosen again when
#       another program has taken it
#   shop_server_down
#       stops the server again, if shop_server_up started it

shop_started= shop_pid=

shop_server_up() {
    local home=$1 folder=$2 setup=$3 datadir=$1/mariadb port
    umask 077
    mkdir -p "$home"
    chmod 700 "$home"
    mariadb_init "$datadir"
    [ -s "$home/buffer-pool" ] || echo "$shop_default_buffer_pool" >"$home/buffer-pool"
    local pool
    pool=$(tr -d '[:space:]' <"$home/buffer-pool")
    if ! [[ $pool =~ ^[1-9][0-9]*[KMG]?$ ]]; then
        echo "$home/buffer-pool: \"$pool\" is no size (write one such as 512M or 2G)" >&2
        return 1
    fi
    if ! mariadb_running "$datadir"; then
        local chosen= started tries=5
        while :; do
            if ! [ -s "$home/port" ]; then
                mariadb_free_port >"$home/port"
                chosen=1
            fi
            started=0
            mariadb_start "$datadir" "$(cat "$home/port")" "$pool" || started=$?
            [ "$started" != 0 ] || break
            if kill -0 "$mariadb_pid" 2>/dev/null; then # alive but silent: never a second one
                shop_started=$datadir shop_pid=$mariadb_pid
                return 1
            fi
            # Another program has the port: the server moves to another one,
            # which kalveo-setup below writes to kalveo.conf.
            if [ "$started" = 2 ]; then
                echo "The port $(cat "$home/port") is taken by another program; the server takes another." >&2
            elif [ -z "$chosen" ]; then
                return 1
            fi
            tries=$((tries - 1))
            [ "$tries" -gt 0 ] || return 1
            rm "$home/port"
        done
        shop_started=$datadir shop_pid=$mariadb_pid
    fi
    port=$(cat "$home/port")
    "$setup" --socket="$datadir/sock" --password-file="$home/db-password" --port="$port" --program-folder="$folder"
    printf 'IPSERVER=127.0.0.1\r\n' >"$folder/Setup.ini"
}

shop_server_down() {
    [ -n "$shop_started" ] || return 0
    mariadb_stop "$shop_started" "$shop_pid"
    wait "$shop_pid" 2>/dev/null || true
    shop_started= shop_pid=
}
