#!/usr/bin/env bash
# The program's main window searching a folder under Xvfb (bench_guisearch:
# bits 128 and 64, 8 threads, Paragraph scope, the search started from the
# content box) against `rg -l -F -j8 -uuu -a -L TERM DIR` and `grep -rlF TERM
# DIR` on the same files, warm cache. Times from the start until the result
# table is filled and its first row shown: the first search of a folder in a
# process (the walk) and the same search again (the cached listing). The GUI
# thread's stalls (a 5 ms timer: the longest gap and the 99th percentile)
# for a rare term, a term in most files and a names-only search of 100 000
# files. Each figure is the median over $REPEAT processes (default 3), each
# searching $RUNS times (default 3: the first and two repeats). The machine's
# other load shows in the figures: the load average is printed with them.
#
#   bench/guisearch/run.sh [path/to/bench_guisearch]
#
# CORPUS=<folder> the 1 GB generated corpus (made with make_corpus.py below
# $DATA when missing), NAMES=<folder> the corpus of 100 000 small files,
# REAL=1 adds a corpus of files already on the machine (make_real_corpus.py),
# ONLY=<regular expression> runs the cases whose label matches, DATA=<folder>
# keeps the corpora (default /tmp/qel-bench-guisearch; they stay for reruns).
# Aims: first search <= 1.5 x rg, repeated <= 1.0 x rg; no stall over 100 ms,
# 99th percentile under 20 ms.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
bin="${1:-$("$here/../build.sh" bench_guisearch)}"
repeat="${REPEAT:-3}"
runs="${RUNS:-3}"
only="${ONLY:-}"
data="${DATA:-/tmp/qel-bench-guisearch}"
corpus="${CORPUS:-$data/corpus}"
names="${NAMES:-$data/names}"
command -v rg >/dev/null || { echo "ripgrep (rg) is needed" >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "xvfb-run is needed (scripts/install-deps.sh)" >&2; exit 1; }

mkdir -p "$data"
[ -d "$corpus" ] || python3 "$here/../search/make_corpus.py" "$corpus" 20000 1000
[ -d "$names" ] || python3 "$here/../search/make_corpus.py" "$names" 100000 100
if [ -n "${REAL:-}" ] && [ ! -d "$data/real" ]; then
    python3 "$here/../search/make_real_corpus.py" "$data/real" 1000 all
fi
work=$(mktemp -d /tmp/qel-bench-guisearch-run.XXXXXX)
trap 'rm -rf "$work"' EXIT
export LC_ALL=C.UTF-8

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)]; else print 0 }'; }
maximum() { sort -g | tail -n 1; }
ratio() { python3 -c "import sys; a,b=float(sys.argv[1]),float(sys.argv[2]); print('%.2f' % (a/b if b else 0))" "$1" "$2"; }
# Median wall time in ms of $repeat runs of a command; its output in $work/out.
timed() {
    local r t0 t1 times=()
    for ((r = 0; r < repeat; r++)); do
        t0=$(date +%s%N)
        "$@" >"$work/out" 2>/dev/null || true
        t1=$(date +%s%N)
        times+=("$(( (t1 - t0) / 1000000 ))")
    done
    printf '%s\n' "${times[@]}" | median
}
field() { sed -n "s/.*\\b$1=\\([^ ]*\\).*/\\1/p"; }
# Runs the window $repeat times with the arguments; the lines in $work/window.
window() {
    : >"$work/window"
    local r
    for ((r = 0; r < repeat; r++)); do
        xvfb-run -a -s "-screen 0 1600x1000x24" "$bin" window "$@" --runs "$runs" --list "$work/ours" 2>/dev/null \
            | grep '^run=' >>"$work/window" || true
    done
}
stalls() {
    local max p99
    max=$(field gap_max_ms <"$work/window" | maximum)
    p99=$(field gap_p99_ms <"$work/window" | median)
    echo "stalls: longest ${max} ms, 99th percentile ${p99} ms (median of the searches; worst $(field gap_p99_ms <"$work/window" | maximum) ms)"
}

content() {
    local label="$1" dir="$2" term="$3"
    if [ -n "$only" ] && ! [[ "$label" =~ $only ]]; then return 0; fi
    # Warm the page cache for everybody.
    rg -l -F -j8 -uuu -a -L -- "$term" "$dir" >/dev/null 2>&1 || true
    local rMs rN gMs gN
    rMs=$(timed rg -l -F -j8 -uuu -a -L -- "$term" "$dir"); sort "$work/out" >"$work/rg"; rN=$(wc -l <"$work/rg")
    gMs=$(timed grep -rlF -- "$term" "$dir"); gN=$(wc -l <"$work/out")
    window "$dir" "$term"
    local first again oN agree="agree"
    first=$(grep '^run=0 ' "$work/window" | field ms | median)
    again=$(grep -v '^run=0 ' "$work/window" | field ms | median)
    oN=$(wc -l <"$work/ours")
    sort "$work/ours" >"$work/ours.sorted"
    { [ "$oN" = "$rN" ] && [ "$oN" = "$gN" ] && cmp -s "$work/ours.sorted" "$work/rg"; } || agree="DIFFER"
    echo "[$label] window: first ${first} ms, again ${again} ms, ${oN} files; rg -j8: ${rMs} ms, ${rN} files; grep -r: ${gMs} ms, ${gN} files; counts $agree"
    echo "[$label]   ratios: first/rg $(ratio "$first" "$rMs"), again/rg $(ratio "$again" "$rMs"), first/grep $(ratio "$first" "$gMs"), again/grep $(ratio "$again" "$gMs"); $(stalls)"
}

namesOnly() {
    local label="$1" dir="$2" pattern="$3"
    if [ -n "$only" ] && ! [[ "$label" =~ $only ]]; then return 0; fi
    local fN
    fN=$(find "$dir/" -type f -iname "$pattern" | wc -l)
    window "$dir" --names "$pattern"
    local first again oN agree="agree"
    first=$(grep '^run=0 ' "$work/window" | field ms | median)
    again=$(grep -v '^run=0 ' "$work/window" | field ms | median)
    oN=$(wc -l <"$work/ours")
    [ "$oN" = "$fN" ] || agree="DIFFER"
    echo "[$label] window: first ${first} ms, again ${again} ms, ${oN} names; find -iname: ${fN}; counts $agree; $(stalls)"
}

echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg) ($(nproc) processors; other load makes the figures noisy)"
content "corpus rare" "$corpus" zqxjv
content "corpus most files" "$corpus" washington
namesOnly "names 100000" "$names" '*.*'
if [ -n "${REAL:-}" ]; then
    content "real rare" "$data/real" PTHREAD_MUTEX_RECURSIVE
    content "real common" "$data/real" include
fi
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
