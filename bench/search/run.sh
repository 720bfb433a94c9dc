#!/usr/bin/env bash
# Console content search (scan, then N threads over the files) against grep
# and ripgrep walking the same tree themselves (grep -R, rg -uuu -L), binary
# files included, on five trees: a generated corpus, a corpus made from files
# already on the machine (headers, Python library, Perl modules,
# documentation, manual pages), one of the decompressed manual and info pages
# and documentation alone, /usr/include itself and one 1 GiB log file (the
# line index benchmark's). The machine's other load shows in the figures:
# each figure is the median of $REPEAT rounds (default 5); a round runs every
# tool once, in turn, all under nice, and the load average is printed.
#
#   bench/search/run.sh [path/to/bench_search] [files] [megabytes] [real-megabytes] [mandoc-megabytes]
#
# ONLY=<regular expression> runs only the cases whose label matches
# (e.g. ONLY='^real' or ONLY='regex').
#
# BEFORE=<path to an older bench_search> adds its times (the same queries)
# for a before/after table. Makes its corpora below /tmp and removes them
# afterwards (REAL_DIR=<dir> and MANDOC_DIR=<dir> reuse corpora made before
# by make_real_corpus.py). Prints the hit counts (they must agree), for every
# tool the wall time, the CPU seconds (user + sys) and the peak resident
# memory (ours also without the pages of the large files it maps, which
# belong to the page cache, and those apart), and the ratios (ours / theirs;
# below 1 means faster or less). An
# extra column, labelled, hands rg -j8 the listing of our scan through xargs
# instead of letting it walk (the older form, where rg keeps few processors
# busy).
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
bin="${1:-$("$here/../build.sh" bench_search)}"
files="${2:-20000}"
megabytes="${3:-1000}"
realMegabytes="${4:-1000}"
mandocMegabytes="${5:-400}"
only="${ONLY:-}"
repeat="${REPEAT:-5}"
before="${BEFORE:-}"
command -v rg >/dev/null || { echo "ripgrep (rg) is needed" >&2; exit 1; }
# The same search through the program's own classes (sorvik::Sorvik, its
# controller and search threads, the walk's sizes handed over), 8 threads,
# when bench_search_sorvik is built beside bench_search.
[ -n "${1:-}" ] || "$here/../build.sh" bench_search_sorvik >/dev/null
prog="$(dirname "$bin")/bench_search_sorvik"
[ -x "$prog" ] || prog=""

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
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# One run of a command (stdin from $in, default /dev/null, stdout to
# $data/out.<name>): appends its wall time (ms), CPU seconds (user + sys, its
# children included) and peak resident size (MB) to $data/m.<name>.
in=/dev/null
runOnce() {
    local name="$1" t0 t1 ms
    shift
    t0=$(date +%s%N)
    /usr/bin/time -f '%U %S %M' -o "$data/time" nice "$@" <"$in" >"$data/out.$name" 2>/dev/null || true
    t1=$(date +%s%N)
    ms=$(( (t1 - t0) / 1000000 ))
    tail -n 1 "$data/time" | awk -v w="$ms" '{ printf "%d %.3f %.0f\n", w, $1 + $2, $3 / 1024 }' >>"$data/m.$name"
}
# Median wall ms, median CPU s and largest peak MB of a command's runs.
ms() { awk '{ print $1 }' "$data/m.$1" | median; }
cpu() { awk '{ print $2 }' "$data/m.$1" | median; }
rss() { awk '{ print $3 }' "$data/m.$1" | sort -n | tail -n 1; }
count() { wc -l <"$data/out.$1" | tr -d ' '; }

export LC_ALL=C.UTF-8

# label, root, our query, our flags, grep arguments, rg arguments.
# grep and rg walk the tree themselves (grep -R, rg -uuu -L: hidden files,
# binary files and links to folders included, as our scan has them) and each
# round runs every tool once, one after another, so that a change of the
# machine's load falls on all of them alike. The xargs column hands rg the
# listing of our scan instead (the older form of this benchmark).
bench() {
    local label="$1" root="$2" query="$3" flags="$4" grepArgs="$5" rgArgs="$6"
    if [ -n "$only" ] && ! [[ "$label" =~ $only ]]; then return 0; fi
    "$bin" "$root" 8 'zq-no-such-term-qz' --files "$data/files" >/dev/null 2>&1
    local listed; listed=$(tr -cd '\0' <"$data/files" | wc -c)
    # Warm the page cache for everybody.
    xargs -0 cat <"$data/files" >/dev/null 2>&1 || true
    rm -f "$data"/m.*
    local r
    for ((r = 0; r < repeat; r++)); do
        # shellcheck disable=SC2086
        runOnce grep grep -R -a $grepArgs "$root"
        # shellcheck disable=SC2086
        runOnce rg1 rg -uuu -L -a -j1 $rgArgs "$root"
        # shellcheck disable=SC2086
        runOnce rg8 rg -uuu -L -a -j8 $rgArgs "$root"
        # shellcheck disable=SC2086
        runOnce ours1 "$bin" "$root" 1 "$query" $flags --list "$data/list.ours1"
        # shellcheck disable=SC2086
        runOnce ours8 "$bin" "$root" 8 "$query" $flags --list "$data/list.ours8"
        sed -n 's/^peak_own_mb=//p' "$data/out.ours8" >>"$data/m.own8"
        sed -n 's/^peak_mapped_mb=//p' "$data/out.ours8" >>"$data/m.mapped8"
        if [ -n "$prog" ]; then
            # shellcheck disable=SC2086
            runOnce prog8 "$prog" --sorvik "$root" 8 "$query" $flags --list "$data/list.prog8"
            # Inside the process: a window searches without starting a process.
            awk -F= '/^(scan|prepare|search)_ms=/ { t += $2 } END { printf "%d\n", t }' "$data/out.prog8" >>"$data/m.progin8"
        fi
        if [ -n "$before" ]; then
            # shellcheck disable=SC2086
            runOnce before1 "$before" "$root" 1 "$query" $flags --list "$data/list.before1"
            # shellcheck disable=SC2086
            runOnce before8 "$before" "$root" 8 "$query" $flags --list "$data/list.before8"
        fi
        in="$data/files"
        # shellcheck disable=SC2086
        runOnce rgx8 xargs -0 -n 100000 rg -uuu -a -j8 $rgArgs
        in=/dev/null
    done
    local n1 n8 gN r1N r8N
    n1=$(wc -l <"$data/list.ours1" | tr -d ' '); n8=$(wc -l <"$data/list.ours8" | tr -d ' ')
    gN=$(count grep); r1N=$(count rg1); r8N=$(count rg8)
    echo "[$label] $listed files: hits ours/1 $n1, ours/8 $n8, grep $gN, rg -j1 $r1N, rg -j8 $r8N, rg -j8 over our listing $(count rgx8)"
    local agree="agree"
    { [ "$n1" = "$gN" ] && [ "$n8" = "$gN" ] && [ "$r1N" = "$gN" ] && [ "$r8N" = "$gN" ]; } || agree="DIFFER"
    local t
    for t in ours1 ours8 ${prog:+prog8} grep rg1 rg8 rgx8 ${before:+before1 before8}; do
        printf '[%s]   %-8s %7s ms %8s CPU s %5s MB peak\n' "$label" "$t" "$(ms $t)" "$(cpu $t)" "$(rss $t)"
    done
    echo "[$label]   counts $agree; walking peers: ours1/grep $(ratio "$(ms ours1)" "$(ms grep)"), ours1/rg1 $(ratio "$(ms ours1)" "$(ms rg1)"), ours8/rg8 $(ratio "$(ms ours8)" "$(ms rg8)"); CPU ours8/rg8 $(ratio "$(cpu ours8)" "$(cpu rg8)"), ours1/grep $(ratio "$(cpu ours1)" "$(cpu grep)"); peak memory with 8 threads: ours $(rss ours8) MB ($(sort -n "$data/m.own8" | tail -n 1) MB without the $(sort -n "$data/m.mapped8" | tail -n 1) MB of mapped file pages), rg $(rss rg8) MB; (rg -j8 over our listing through xargs: ours8/that $(ratio "$(ms ours8)" "$(ms rgx8)"))"
    if [ -n "$prog" ]; then
        cmp -s "$data/list.ours8" "$data/list.prog8" || echo "[$label]   the program's classes listed other files!"
        local inside; inside=$(median <"$data/m.progin8")
        echo "[$label]   the program's classes, 8 threads: prog8/rg8 $(ratio "$(ms prog8)" "$(ms rg8)"), CPU prog8/rg8 $(ratio "$(cpu prog8)" "$(cpu rg8)"), peak $(rss prog8) MB; scan and search inside the process $inside ms, that/rg8 $(ratio "$inside" "$(ms rg8)")"
    fi
    if [ -n "$before" ]; then
        cmp -s "$data/list.ours8" "$data/list.before8" || echo "[$label]   before listed other files!"
        echo "[$label]   before: speed-up $(ratio "$(ms before1)" "$(ms ours1)")x with 1 thread, $(ratio "$(ms before8)" "$(ms ours8)")x with 8; CPU $(ratio "$(cpu before8)" "$(cpu ours8)")x; before1/grep $(ratio "$(ms before1)" "$(ms grep)"), before8/rg8 $(ratio "$(ms before8)" "$(ms rg8)"), peak $(rss before8) MB"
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
