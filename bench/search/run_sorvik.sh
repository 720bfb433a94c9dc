#!/usr/bin/env bash
# The program's content search (bench_search_sorvik --sorvik: sorvik::Sorvik with its
# controller and search threads on the pool) against the bare thread loop of
# bench_search over the same scan, with 1 and 8 threads, and against
# `rg -l -F -j8` and `grep -rlF` over exactly the files the scan lists; then
# the result table's fill with 100 000 results. Each time is the best of
# $REPEAT runs (default 3), all under nice.
#
#   bench/search/run_sorvik.sh [path/to/bench_search] [files] [megabytes]
# (bench_search_sorvik is taken from beside bench_search.)
#
# Prints the counts (they must agree), the times and the ratios (below 1
# means faster); aim: the run through the program's classes at most 5 % over
# the bare loop, the table fill under 0.5 s.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
bin="${1:-$("$here/../build.sh" bench_search)}"
[ -n "${1:-}" ] || "$here/../build.sh" bench_search_sorvik >/dev/null
sorvikBin="$(dirname "$bin")/bench_search_sorvik"
files="${2:-5000}"
megabytes="${3:-300}"
repeat="${REPEAT:-3}"
command -v rg >/dev/null || { echo "ripgrep (rg) is needed" >&2; exit 1; }

data=$(mktemp -d /tmp/qel-bench-sorvik.XXXXXX)
trap 'rm -rf "$data"' EXIT
python3 "$here/make_corpus.py" "$data/corpus" "$files" "$megabytes"

ratio() { python3 -c "import sys; a,b=float(sys.argv[1]),float(sys.argv[2]); print('%.2f' % (a/b if b else 0))" "$1" "$2"; }
key() { sed -n "s/^$1=//p" "$data/out" | head -n 1; }
in=/dev/null
# Best wall time in ms of $repeat runs; the best run's output in $data/out.
timed() {
    local best=999999999 r t0 t1 ms
    for ((r = 0; r < repeat; r++)); do
        t0=$(date +%s%N)
        nice "$@" <"$in" >"$data/run" 2>/dev/null || true
        t1=$(date +%s%N)
        ms=$(( (t1 - t0) / 1000000 ))
        if (( ms < best )); then best=$ms; mv "$data/run" "$data/out"; fi
    done
    echo "$best"
}

export LC_ALL=C.UTF-8
bench() {
    local label="$1" root="$2" query="$3" grepArgs="$4" rgArgs="$5"
    "$bin" "$root" 8 'zq-no-such-term-qz' --files "$data/files" >/dev/null 2>&1
    xargs -0 cat <"$data/files" >/dev/null 2>&1 || true
    local gMs gN rMs rN
    in="$data/files"
    # shellcheck disable=SC2086
    gMs=$(timed xargs -0 -n 4000 grep -a $grepArgs); gN=$(wc -l <"$data/out" | tr -d ' ')
    # shellcheck disable=SC2086
    rMs=$(timed xargs -0 -n 100000 rg -uuu -a -j8 $rgArgs); rN=$(wc -l <"$data/out" | tr -d ' ')
    in=/dev/null
    echo "[$label] grep -lF: $gN files ${gMs} ms; rg -l -F -j8: $rN files ${rMs} ms"
    local n bareMs bareSearch ourMs ourSearch bareN ourN gui agree prep
    for n in 1 8; do
        bareMs=$(timed "$bin" "$root" "$n" "$query" --list "$data/bare"); bareSearch=$(key search_ms)
        ourMs=$(timed "$sorvikBin" --sorvik "$root" "$n" "$query" --list "$data/ours"); ourSearch=$(key search_ms); prep=$(key prepare_ms)
        gui=$(key max_gui_gap_ms)
        bareN=$(wc -l <"$data/bare" | tr -d ' '); ourN=$(wc -l <"$data/ours" | tr -d ' ')
        agree="agree"
        { cmp -s "$data/bare" "$data/ours" && [ "$ourN" = "$gN" ] && [ "$ourN" = "$rN" ]; } || agree="DIFFER"
        echo "[$label] $n thread(s): bare $bareN files ${bareMs} ms (search ${bareSearch} ms), sorvik $ourN files ${ourMs} ms (list handed over ${prep} ms, search ${ourSearch} ms, longest GUI pause ${gui} ms); counts $agree"
        echo "[$label]   ratios: sorvik/bare $(ratio "$ourMs" "$bareMs") (search alone $(ratio "$ourSearch" "$bareSearch")), sorvik/grep $(ratio "$ourMs" "$gMs"), sorvik/rg8 $(ratio "$ourMs" "$rMs")"
    done
}

echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
bench "corpus literal" "$data/corpus" 'Quasar' '-lF Quasar' '-l -F Quasar'
bench "include literal" /usr/include 'PTHREAD_MUTEX' '-lF PTHREAD_MUTEX' '-l -F PTHREAD_MUTEX'
timed "$sorvikBin" --sorvik-table 100000 >/dev/null
echo "[table] 100000 results: setFileResults $(key set_file_results_ms) ms, with the first paint $(key with_first_paint_ms) ms"
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
