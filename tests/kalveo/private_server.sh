#!/usr/bin/env bash
# The private server that run.sh keeps, as another local user meets it (the
# nobody account when this runs as root), and its first user's login. Once on
# a new data folder and once on one made before socket authentication.
#   private_server.sh [--as-nobody] SOURCE_DIR BIN_DIR FIRST_LOGIN_PROGRAM
# --as-nobody: as root, the whole test again as the nobody account, from a copy
# that account can reach: the server's owner is then an ordinary user, as the
# one who runs run.sh usually is.
set -euo pipefail
if [ "${1:-}" = --as-nobody ]; then
    shift
    if [ "$(id -u)" -eq 0 ]; then
        copy=$(mktemp -d)
        trap 'rm -rf "$copy"' EXIT
        mkdir "$copy/tools" "$copy/bin"
        cp "$1/tools/mariadb.sh" "$1/tools/shop.sh" "$copy/tools/"
        cp "$2/kalveo-setup" "$copy/bin/"
        cp "$0" "$3" "$copy/"
        chmod -R a+rX "$copy"
        HOME=$copy setpriv --reuid=nobody --regid=nogroup --clear-groups \
            "$copy/$(basename "$0")" "$copy" "$copy/bin" "$copy/$(basename "$3")"
        exit
    fi
fi
src=$1 bin=$2 first_login=$3
. "$src/tools/mariadb.sh"
. "$src/tools/shop.sh"

tmp=$(mktemp -d) # 0700: no other user reaches the sockets below
out=$tmp/out # where files written through the server would land
mkdir "$out"
holder=
trap '[ -z "$holder" ] || kill "$holder" 2>/dev/null; shop_server_down; rm -rf "$tmp"' EXIT
shop="Oficina d'Ávila \\ \"Centro\""
failures=0
fail() {
    echo "FAIL ($case): $*" >&2
    failures=$((failures + 1))
}

other_user() {
    if [ "$(id -u)" -eq 0 ]; then
        HOME=/ setpriv --reuid=nobody --regid=nogroup --clear-groups "$@"
    else
        "$@"
    fi
}

# A data folder as run.sh made it before the server was secured with socket
# authentication: root, at every host it is known by, without a password.
old_data_folder() {
    mkdir -p "$1" "$1.tmp"
    mariadb-install-db --no-defaults $(mariadb_user_args) --datadir="$1" --tmpdir="$1.tmp" \
        --auth-root-authentication-method=normal --skip-test-db --lower-case-table-names=1 >/dev/null 2>&1
}

# Another program that listens on a local port, as long as the test wants it.
hold_port() {
    exec 4< <(exec perl -MIO::Socket::INET -e '
        my $s = IO::Socket::INET->new(LocalAddr => "127.0.0.1", LocalPort => $ARGV[0], Listen => 1, ReuseAddr => 1)
            or die "$!\n";
        print "listening\n";
        close STDOUT;
        sleep;' "$1")
    holder=$!
    read -r -u 4 _ || fail "the port $1 could not be taken"
    exec 4<&-
}

let_port_go() {
    kill "$holder"
    wait "$holder" 2>/dev/null || true
    holder=
}

check_refused() { # what, then the command; the command must fail
    local what=$1
    shift
    if "$@" </dev/null >/dev/null 2>&1; then fail "$what was allowed"; fi
}

# The program's own account, its password from the environment, not the command line.
as_tavrin() {
    MYSQL_PWD=$(cat "$home/db-password") "${tcp[@]}" -utavrin "$@"
}

check_server() {
    local data=$home/mariadb
    for user in root tavrin nobody "$(mariadb_owner)" mariadb.sys; do
        check_refused "TCP login as '$user' without password" other_user "${tcp[@]}" -u"$user" -e "SELECT 1"
    done
    check_refused "root's SELECT ... INTO OUTFILE over TCP" \
        other_user "${tcp[@]}" -uroot -e "SELECT 'x' INTO OUTFILE '$out/root'"
    if [ "$(id -u)" -eq 0 ]; then
        check_refused "the socket for nobody" other_user mariadb --no-defaults --socket="$data/sock" -uroot -e "SELECT 1"
    fi
    # The program's own account works over TCP, but reaches no file.
    as_tavrin -e "SELECT 1" >/dev/null || fail "tavrin cannot log in"
    check_refused "tavrin's SELECT ... INTO OUTFILE" as_tavrin -e "SELECT 'x' INTO OUTFILE '$out/tavrin'"
    check_refused "the owner's SELECT ... INTO OUTFILE outside the server's folder" \
        mariadb_sql "$data" -e "SELECT 'x' INTO OUTFILE '$out/owner'"
    [ -z "$(ls "$out")" ] || fail "files written through the server: $(ls "$out")"

    local open
    open=$(mariadb_sql "$data" -N -e "SELECT CONCAT(User, '@', Host) FROM mysql.global_priv
        WHERE IFNULL(JSON_VALUE(Priv, '$.authentication_string'), '') = ''
          AND IFNULL(JSON_VALUE(Priv, '$.plugin'), 'mysql_native_password')
              IN ('mysql_native_password', 'mysql_old_password')
          AND IFNULL(JSON_EXTRACT(Priv, '$.account_locked'), 'false') <> 'true'")
    [ -z "$open" ] || fail "accounts without a password: $open"
    [ "$(mariadb_sql "$data" -N -r -e "SELECT EMPRESA FROM kalveo.CONFIG")" = "$shop" ] || fail "shop name"
    [ "$(mariadb_sql "$data" -N -e "SELECT COUNT(*) FROM kalveo.SENHAS")" = 1 ] || fail "not one first user"
}

for case in new old; do
    home=$tmp/$case/home folder=$tmp/$case/bin
    mkdir -p "$folder"
    if [ "$case" = old ]; then old_data_folder "$home/mariadb"; fi
    KALVEO_SHOP_NAME=$shop shop_server_up "$home" "$folder" "$bin/kalveo-setup" <<<"joão1" >"$tmp/$case-setup.out"
    # The first run speaks to the shop in Portuguese.
    grep -q "^A janela de login passa o texto digitado para maiúsculas" "$tmp/$case-setup.out" ||
        fail "the first run's notice is not in Portuguese: $(cat "$tmp/$case-setup.out")"
    shop_server_down
    # A later start asks nothing and changes nothing of what the first made.
    KALVEO_SHOP_NAME=other shop_server_up "$home" "$folder" "$bin/kalveo-setup" </dev/null >/dev/null
    tcp=(mariadb --no-defaults --protocol=TCP -h127.0.0.1 -P"$(cat "$home/port")")
    check_server
    # Sized for a shop from the setting beside the data folder.
    [ "$(cat "$home/buffer-pool")" = "$shop_default_buffer_pool" ] || fail "no buffer pool setting written"
    [ "$(mariadb_sql "$home/mariadb" -N -e "SELECT @@innodb_buffer_pool_size")" = $((512 * 1024 * 1024)) ] ||
        fail "the server runs without the shop's buffer pool"
    [ "$(stat -c %a "$folder/kalveo.conf")" = 600 ] || fail "kalveo.conf readable by others"
    KALVEO_PROGRAM_FOLDER=$folder "$first_login" >"$tmp/$case-login.log" 2>&1 || {
        cat "$tmp/$case-login.log" >&2
        fail "first login"
    }
    shop_server_down
    if [ "$case" = new ]; then
        # A kept port that another program took since: the server moves to
        # another, keeps it for later starts and tells the program.
        kept=$(cat "$home/port")
        hold_port "$kept"
        shop_server_up "$home" "$folder" "$bin/kalveo-setup" </dev/null >/dev/null 2>"$tmp/moved.err" ||
            fail "no start while another program has the kept port: $(cat "$tmp/moved.err")"
        let_port_go
        moved=$(cat "$home/port")
        [ "$moved" != "$kept" ] || fail "the port file still holds the taken port"
        grep -qx "port=$moved" "$folder/kalveo.conf" || fail "kalveo.conf does not hold the new port $moved"
        tcp=(mariadb --no-defaults --protocol=TCP -h127.0.0.1 -P"$moved")
        as_tavrin -e "SELECT 1" >/dev/null || fail "the server does not answer on the new port $moved"
        shop_server_down
        echo "lots" >"$home/buffer-pool"
        if shop_server_up "$home" "$folder" "$bin/kalveo-setup" </dev/null >/dev/null 2>&1; then
            fail "a buffer pool setting that is no size was taken"
        fi
        shop_server_down
    fi
done
echo "private server: $failures failures"
[ "$failures" = 0 ]
