#!/usr/bin/env bash
# Builds the benchmarks and runs them against a throwaway MariaDB, the way
# test.sh runs the tests, and prints one table of every figure; stops the
# server at the end.
#   bench/run.sh [small|shop] [QtTest arguments...]
# "shop" (the default) is a busy shop's data, "small" a quick run for CI.
# Other arguments go to every benchmark program (the name of one benchmark
# function, for instance).
#
# A benchmark hands its figures over as lines of this form on standard output
# (bench/measure.h writes them):
#   BENCHROW<TAB>operation<TAB>rows<TAB>median ms<TAB>p95 ms<TAB>bare ms<TAB>peak MB<TAB>note
# with "-" for a figure not taken. QBENCHMARK results ("RESULT : ..." lines)
# join the table as well, with their time alone.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

size=shop
case "${1:-}" in
small | shop) size=$1; shift ;;
esac
export KALVEO_BENCH_SIZE=$size

tools/deps.sh
# What only the benchmarks need: the bare side of the updater's figure.
for p in curl unzip; do
    if ! command -v "$p" >/dev/null; then
        sudo_cmd=()
        [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
        "${sudo_cmd[@]}" apt-get update -qq
        DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "$p"
    fi
done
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

# The server sized as a shop's (run.sh's default); the tests' stays small.
test_server_up "$run" "$shop_default_buffer_pool" || exit 1

status=0
rows=$run/rows.tsv
: >"$rows"
for program in "$build"/bench/bench_*; do
    [ -f "$program" ] && [ -x "$program" ] || continue
    name=$(basename "$program")
    log=$run/$name.txt
    echo "== $name ($size) =="
    # QBENCHMARK figures are the median of five runs; the offscreen
    # platform's notes on what it cannot do are left out.
    "$program" -median 5 "$@" 2>&1 | sed '/This plugin does not support/d' >"$log" || status=1
    grep -E '^(QINFO|QWARN|FAIL|PASS|Totals)' "$log" | grep -v '^PASS   :' | sed 's/^/  /' || true
    awk -F'\t' -v OFS='\t' '/^BENCHROW\t/ { $1 = ""; sub(/^\t/, ""); print; next }
        /^RESULT/ { sub(/^RESULT *: */, ""); sub(/:$/, ""); op = $0; next }
        op != "" { if (match($0, /[0-9.,]+ msecs per iteration/)) {
                       split(substr($0, RSTART, RLENGTH), f, " ")
                       gsub(/,/, "", f[1])
                       print op, "-", f[1], "-", "-", "-", "QBENCHMARK" }
                   op = "" }' "$log" >>"$rows"
done

echo
echo "| operation | rows | program ms (median) | p95 ms | bare ms | ratio | peak MB | note |"
echo "|---|--:|--:|--:|--:|--:|--:|---|"
awk -F'\t' '{ ratio = "-"
              if ($3 != "-" && $5 != "-" && $5 + 0 > 0) ratio = sprintf("%.2f×", $3 / $5)
              rows = $2
              if (rows ~ /^[0-9]+$/) { s = rows; rows = ""
                  while (length(s) > 3) { rows = "," substr(s, length(s) - 2) rows; s = substr(s, 1, length(s) - 3) }
                  rows = s rows }
              printf "| %s | %s | %s | %s | %s | %s | %s | %s |\n", $1, rows, $3, $4, $5, ratio, $6, $7 }' "$rows"
exit $status
