#!/usr/bin/env bash
# Sets Kalveo up on a private MariaDB server (its own data folder under the
# user's data folder and its own local port; no system service is touched)
# and opens it. The first run creates the database and the first user.
set -euo pipefail
cd "$(dirname "$0")"
root=$(pwd)

tools/deps.sh
cmake -S . -B build >/dev/null
cmake --build build -j"$(nproc)"
. tools/mariadb.sh

bin=$root/build/bin
home_dir=${XDG_DATA_HOME:-$HOME/.local/share}/kalveo
datadir=$home_dir/mariadb
mkdir -p "$home_dir"
chmod 700 "$home_dir"
umask 077

mariadb_init "$datadir"
[ -s "$home_dir/port" ] || mariadb_free_port >"$home_dir/port"
port=$(cat "$home_dir/port")
[ -s "$home_dir/db-password" ] || head -c 18 /dev/urandom | base64 | tr -d '/+=' >"$home_dir/db-password"
dbpass=$(cat "$home_dir/db-password")

started=0
if ! mariadb_running "$datadir"; then
    mariadb_start "$datadir" "$port"
    started=1
fi
stop_server() { [ "$started" = 1 ] && mariadb_stop "$datadir"; wait 2>/dev/null || true; }
trap stop_server EXIT INT TERM

if [ -z "$(mariadb_sql "$datadir" -N -e "SHOW DATABASES LIKE 'kalveo'")" ]; then
    echo "Creating the shop database..."
    mariadb_sql "$datadir" -e "CREATE DATABASE kalveo CHARACTER SET latin1;
        CREATE USER IF NOT EXISTS 'tavrin'@'127.0.0.1' IDENTIFIED BY '$dbpass';
        GRANT ALL PRIVILEGES ON kalveo.* TO 'tavrin'@'127.0.0.1';"
    mariadb_sql "$datadir" kalveo <kalveo/db/schema.sql
    shop=${KALVEO_SHOP_NAME:-}
    if [ -z "$shop" ] && [ -t 0 ]; then
        read -r -p "Name of the shop (shown in Kalveo's title): " shop
    fi
    shop=${shop:-Minha Assistência Técnica}
    shop=${shop//\\/\\\\}
    shop=${shop//\'/\'\'}
    mariadb_sql "$datadir" kalveo -e "UPDATE CONFIG SET EMPRESA = LEFT('$shop', 100)"
fi

if [ "$(mariadb_sql "$datadir" -N kalveo -e "SELECT COUNT(*) FROM SENHAS")" = 0 ]; then
    login=ADMIN
    password=""
    if [ -t 0 ]; then
        echo "First user of Kalveo: login ADMIN."
        read -r -s -p "Password for ADMIN (letters and digits; empty: generate one): " password
        echo
        password=$(printf '%s' "$password" | tr '[:lower:]' '[:upper:]')
    fi
    if [ -z "$password" ]; then
        password=$(LC_ALL=C tr -dc 'A-Z0-9' </dev/urandom 2>/dev/null | head -c 10 || true)
        echo "Generated password for ADMIN (shown only this once): $password"
    else
        echo "The login window turns typed text into upper case: the password is $(printf '%s' "$password" | sed 's/./*/g') in capitals."
    fi
    hash=$(printf '%s\n' "$password" | "$bin/kalveo-passwd")
    mariadb_sql "$datadir" kalveo -e "INSERT INTO SENHAS (NOME, LOGIN, SENHA) VALUES ('ADMINISTRADOR', '$login', '$hash')"
fi

printf 'IPSERVER=127.0.0.1\r\n' >"$bin/Setup.ini"
# Written once; Kalveo adds the keys it misses with their defaults.
[ -f "$bin/kalveo.conf" ] && grep -q "^port=$port\$" "$bin/kalveo.conf" || cat >"$bin/kalveo.conf" <<CONF
[database]
port=$port
name=kalveo
user=tavrin
password=$dbpass
CONF
chmod 600 "$bin/kalveo.conf"
[ -x "$bin/zandrix" ] && ln -sf zandrix "$bin/PelmoraLiveUpdate.exe"

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "No display found: Kalveo needs a graphical session (set DISPLAY)." >&2
    exit 1
fi
"$bin/kalveo"
