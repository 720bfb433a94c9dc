#!/usr/bin/env bash
# Console content search (scan, then N threads over the files) against grep
# and ripgrep on the same files, binary files included, on four trees: a
# generated corpus, a corpus made from files already on the machine
# (headers, Python library, Perl modules, documentation, manual pages), one
# of the manual pages and documentation alone, and /usr/include itself. The
# machine's other load shows in the figures: each time is the median of
# $REPEAT runs (default 3), all under nice.
#
#   bench/search/run.sh [path/to/bench_search] [files] [megabytes] [real-megabytes] [mandoc-megabytes]
#
# ONLY=<regular expression> runs only the cases whose label matches
# (e.g. ONLY='^real' or ONLY='regex').
#
# BEFORE=<path to an older bench_search> adds its times (the same queries)
# for a before/after table. Makes its corpora below /tmp and removes them
# afterwards (REAL_DIR=<dir> and MANDOC_DIR=<dir> reuse corpora made before
# by make_real_corpus.py). Prints the file counts (they must agree), the
# wall-time ratios (ours / theirs; below 1 means faster), the processors used
# with 8 threads and the peak memory (largest resident size) of the 8-thread
# runs. The fifth tree is one 1 GiB log file (the line index benchmark's).
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
bin="${1:-$("$here/../build.sh" bench_search)}"
files="${2:-20000}"
megabytes="${3:-1000}"
realMegabytes="${4:-1000}"
mandocMegabytes="${5:-400}"
only="${ONLY:-}"
repeat="${REPEAT:-3}"
before="${BEFORE:-}"
command -v rg >/dev/null || { echo "ripgrep (rg) is needed" >&2; exit 1; }

data=$(mktemp -d /tmp/qel-bench-search.XXXXXX)
corpus="$data/corpus"
real="${REAL_DIR:-$data/real}"
mandoc="${MANDOC_DIR:-$data/mandoc}"
logTree="$data/log"
trap 'rm -rf "$data"' EXIT

# Whether any case of a tree runs (its data is made only then).
wanted() {
    [ -z "$only" ] && return 0
    local kind
    for kind in literal 'literal{i}' and regex; do [[ "$1 $kind" =~ $only ]] && return 0; done
    return 1
}
if wanted corpus; then python3 "$here/make_corpus.py" "$corpus" "$files" "$megabytes"; fi
if [ -z "${REAL_DIR:-}" ] && wanted real; then python3 "$here/make_real_corpus.py" "$real" "$realMegabytes" all; fi
if [ -z "${MANDOC_DIR:-}" ] && wanted mandoc; then python3 "$here/make_real_corpus.py" "$mandoc" "$mandocMegabytes" mandoc; fi
if wanted log; then
    mkdir -p "$logTree"
    python3 "$here/../lineindex/gen.py" log "$logTree/one.log" $((1024 * 1024 * 1024))
fi

ratio() { python3 -c "import sys; a,b=float(sys.argv[1]),float(sys.argv[2]); print('%.2f' % (a/b if b else 0))" "$1" "$2"; }
# Median wall time in ms of $repeat runs of a command reading stdin from the
# file $in (default /dev/null); stdout of the last run goes to $data/out, the
# median of the processors used ((user + sys) / wall) to $data/cpu and the
# largest resident size of the runs (MB; of xargs' children for grep and rg)
# to $data/rss.
in=/dev/null
timed() {
    local r t0 t1 ms times=() cpus=() rss=()
    for ((r = 0; r < repeat; r++)); do
        t0=$(date +%s%N)
        /usr/bin/time -f '%U %S %M' -o "$data/time" nice "$@" <"$in" >"$data/out" 2>/dev/null || true
        t1=$(date +%s%N)
        ms=$(( (t1 - t0) / 1000000 ))
        times+=("$ms")
        cpus+=("$(tail -n 1 "$data/time" | awk -v w="$ms" '{ printf "%.1f", (w > 0) ? ($1 + $2) * 1000 / w : 0 }')")
        rss+=("$(tail -n 1 "$data/time" | awk '{ printf "%.0f", $3 / 1024 }')")
    done
    printf '%s\n' "${cpus[@]}" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }' >"$data/cpu"
    printf '%s\n' "${rss[@]}" | sort -n | tail -n 1 >"$data/rss"
    printf '%s\n' "${times[@]}" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}
count() { wc -l <"$data/out" | tr -d ' '; }

export LC_ALL=C.UTF-8

# label, root, our query, our flags, grep arguments, rg arguments.
# grep and rg read exactly the files our scan lists (each folder once, links
# to folders followed, hidden files and binary files included).
bench() {
    local label="$1" root="$2" query="$3" flags="$4" grepArgs="$5" rgArgs="$6"
    if [ -n "$only" ] && ! [[ "$label" =~ $only ]]; then return 0; fi
    "$bin" "$root" 8 'zq-no-such-term-qz' --files "$data/files" >/dev/null 2>&1
    local listed; listed=$(tr -cd '\0' <"$data/files" | wc -c)
    # Warm the page cache for everybody.
    xargs -0 cat <"$data/files" >/dev/null 2>&1 || true
    local gMs gN rMs rN rg8Ms rgCpu
    # shellcheck disable=SC2086
    in="$data/files"
    gMs=$(timed xargs -0 -n 4000 grep -a -H $grepArgs); gN=$(count)
    # shellcheck disable=SC2086
    rMs=$(timed xargs -0 -n 4000 rg -uuu -a -j1 $rgArgs); rN=$(count)
    # shellcheck disable=SC2086
    rg8Ms=$(timed xargs -0 -n 100000 rg -uuu -a -j8 $rgArgs); rgCpu=$(cat "$data/cpu"); local rgRss; rgRss=$(cat "$data/rss")
    in=/dev/null
    local line="[$label] $listed files:" o1 o8 n1 n8 oCpu oRss b1="" b8=""
    for n in 1 8; do
        local oMs oN
        # shellcheck disable=SC2086
        oMs=$(timed "$bin" "$root" "$n" "$query" $flags --list "$data/ours")
        oN=$(wc -l <"$data/ours" | tr -d ' ')
        line="$line ours/$n: ${oN} hits ${oMs} ms;"
        if [ "$n" = 1 ]; then o1=$oMs; n1=$oN; else o8=$oMs; n8=$oN; oCpu=$(cat "$data/cpu"); oRss=$(cat "$data/rss"); fi
        if [ -n "$before" ]; then
            # shellcheck disable=SC2086
            local bMs; bMs=$(timed "$before" "$root" "$n" "$query" $flags --list "$data/before")
            [ "$n" = 1 ] && b1=$bMs || b8=$bMs
            cmp -s "$data/ours" "$data/before" || line="$line (before listed other files!)"
        fi
    done
    echo "$line grep: ${gN} hits ${gMs} ms; rg -j1: ${rN} hits ${rMs} ms; rg -j8: ${rg8Ms} ms"
    local agree="agree"
    { [ "$n1" = "$gN" ] && [ "$n8" = "$gN" ] && [ "$rN" = "$gN" ]; } || agree="DIFFER"
    echo "[$label]   counts $agree; ratios ours1/grep $(ratio "$o1" "$gMs"), ours8/grep $(ratio "$o8" "$gMs"), ours1/rg1 $(ratio "$o1" "$rMs"), ours8/rg8 $(ratio "$o8" "$rg8Ms"); processors with 8 threads: ours $oCpu, rg $rgCpu; peak memory with 8 threads: ours $oRss MB, rg $rgRss MB"
    if [ -n "$before" ]; then
        echo "[$label]   before: 1 thread ${b1} ms, 8 threads ${b8} ms; speed-up $(ratio "$b1" "$o1")x and $(ratio "$b8" "$o8")x; before1/grep $(ratio "$b1" "$gMs"), before8/rg8 $(ratio "$b8" "$rg8Ms")"
    fi
}

date_rx='[0-9]{4}-[0-9]{2}-[0-9]{2}'
echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
bench "corpus literal" "$corpus" 'Quasar' '' '-lF Quasar' '-l -F Quasar'
bench "corpus literal{i}" "$corpus" 'quasar{i}' '' '-liF quasar' '-l -i -F quasar'
bench "corpus and" "$corpus" 'Quasar & nebula' '' '-lE Quasar.*nebula|nebula.*Quasar' '-l -e Quasar.*nebula|nebula.*Quasar'
bench "corpus regex" "$corpus" "$date_rx" '--regex' "-lE $date_rx" "-l -e $date_rx"
bench "real literal" "$real" 'PTHREAD_MUTEX' '' '-lF PTHREAD_MUTEX' '-l -F PTHREAD_MUTEX'
bench "real literal{i}" "$real" 'pthread_mutex{i}' '' '-liF pthread_mutex' '-l -i -F pthread_mutex'
bench "real and" "$real" 'socket & timeout' '' '-lE socket.*timeout|timeout.*socket' '-l -e socket.*timeout|timeout.*socket'
bench "real regex" "$real" "$date_rx" '--regex' "-lE $date_rx" "-l -e $date_rx"
bench "mandoc literal" "$mandoc" 'PTHREAD_MUTEX' '' '-lF PTHREAD_MUTEX' '-l -F PTHREAD_MUTEX'
bench "mandoc literal{i}" "$mandoc" 'timeout{i}' '' '-liF timeout' '-l -i -F timeout'
bench "mandoc and" "$mandoc" 'socket & timeout' '' '-lE socket.*timeout|timeout.*socket' '-l -e socket.*timeout|timeout.*socket'
bench "mandoc regex" "$mandoc" "$date_rx" '--regex' "-lE $date_rx" "-l -e $date_rx"
inc=/usr/include
bench "include literal" "$inc" 'PTHREAD_MUTEX' '' '-lF PTHREAD_MUTEX' '-l -F PTHREAD_MUTEX'
bench "include literal{i}" "$inc" 'pthread_mutex{i}' '' '-liF pthread_mutex' '-l -i -F pthread_mutex'
bench "include and" "$inc" 'static & inline' '' '-lE static.*inline|inline.*static' '-l -e static.*inline|inline.*static'
bench "include regex" "$inc" "$date_rx" '--regex' "-lE $date_rx" "-l -e $date_rx"
# One 1 GiB log: terms that do not occur (every tool reads all of it; a
# hit would end grep -l and rg -l at once), and a regular expression whose
# required literal is on every line.
log_rx='id=[0-9]{11}'
bench "log literal" "$logTree" 'PTHREAD_MUTEX' '' '-lF PTHREAD_MUTEX' '-l -F PTHREAD_MUTEX'
bench "log literal{i}" "$logTree" 'pthread_mutex{i}' '' '-liF pthread_mutex' '-l -i -F pthread_mutex'
bench "log and" "$logTree" 'socket & timeout' '' '-lE socket.*timeout|timeout.*socket' '-l -e socket.*timeout|timeout.*socket'
bench "log regex" "$logTree" "$log_rx" '--regex' "-lE $log_rx" "-l -e $log_rx"
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
