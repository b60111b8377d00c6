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
. tools/testserver.sh

# A build folder of its own: test.sh's build stays as it is.
build=${BUILD_DIR:-$root/build-bench}
cmake -S . -B "$build" >/dev/null
cmake --build "$build" --target benchmarks -j"$(nproc)"

run=$(mktemp -d "${TMPDIR:-/tmp}/kalveo-bench.XXXXXX")
cleanup() {
    test_server_down "$run"
    wait 2>/dev/null || true
    rm -rf "$run"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

test_server_up "$run" || exit 1

status=0
for program in "$build"/bench/bench_*; do
    [ -f "$program" ] && [ -x "$program" ] || continue
    log=$run/$(basename "$program").txt
    # Each result is the median of five runs; the offscreen platform's notes
    # on what it cannot do are left out.
    "$program" -median 5 "$@" 2>&1 | sed '/This plugin does not support/d' | tee "$log" || status=1
    echo
    echo "== $(basename "$program") =="
    awk '/^QINFO/ { sub(/^QINFO *: *[^ ]* /, ""); print "  " $0; next }
         /^RESULT/ { sub(/^RESULT *: */, ""); name = $0; next }
         name != "" { sub(/^ */, ""); printf "  %-58s %s\n", name, $0; name = "" }' "$log"
    echo
done
exit $status
