#!/bin/sh
# Runs a test program as an ordinary user: as root, under the nobody account,
# from a copy in a folder that account can reach.
if [ "$(id -u)" -ne 0 ]; then
    exec "$@"
fi
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cp "$1" "$dir/"
chmod 755 "$dir" "$dir/$(basename "$1")"
program=$dir/$(basename "$1")
shift
cd "$dir" || exit 1
HOME=$dir XDG_RUNTIME_DIR= XDG_CACHE_HOME=$dir XDG_CONFIG_HOME=$dir XDG_DATA_HOME=$dir \
    setpriv --reuid=nobody --regid=nogroup --clear-groups "$program" "$@"
