#!/usr/bin/env bash
# Console content search (scan, then N threads over the files) against grep
# and ripgrep on the same files, binary files included. The machine's other
# load shows in the figures: run it on a quiet machine.
#
#   bench/search/run.sh [path/to/bench_search] [files] [megabytes]
#
# Makes a deterministic corpus below /tmp and removes it afterwards; also
# searches /usr/include. Prints the file counts (they must agree) and the
# wall-time ratios (ours / theirs; below 1 means faster).
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
bin="${1:-$("$here/../build.sh" bench_search)}"
files="${2:-20000}"
megabytes="${3:-1000}"
command -v rg >/dev/null || { echo "ripgrep (rg) is needed" >&2; exit 1; }

data=/tmp/qel-bench-search
corpus="$data/corpus"
rm -rf "$data"
mkdir -p "$data"
trap 'rm -rf "$data"' EXIT

python3 "$here/make_corpus.py" "$corpus" "$files" "$megabytes"

ms() { date +%s%N; }
ratio() { python3 -c "import sys; a,b=float(sys.argv[1]),float(sys.argv[2]); print('%.2f' % (a/b if b else 0))" "$1" "$2"; }
# Wall time of a command in ms; its stdout goes to $data/out.
timed() { local t0 t1; t0=$(ms); "$@" >"$data/out" 2>/dev/null || true; t1=$(ms); echo $(( (t1 - t0) / 1000000 )); }
count() { wc -l <"$data/out" | tr -d ' '; }

export LC_ALL=C.UTF-8

# label, root, our query, our flags, grep arguments, rg arguments.
# grep and rg read exactly the files our scan lists (each folder once, links
# to folders followed, hidden files and binary files included).
bench() {
    local label="$1" root="$2" query="$3" flags="$4" grepArgs="$5" rgArgs="$6"
    "$bin" "$root" 8 'zq-no-such-term-qz' --files "$data/files" >/dev/null 2>&1
    local listed; listed=$(tr -cd '\0' <"$data/files" | wc -c)
    # Warm the page cache for everybody.
    xargs -0 cat <"$data/files" >/dev/null 2>&1 || true
    local gMs gN rMs rN rg8Ms
    # shellcheck disable=SC2086
    gMs=$(timed xargs -0 -n 4000 grep -a -H $grepArgs <"$data/files"); gN=$(count)
    # shellcheck disable=SC2086
    rMs=$(timed xargs -0 -n 4000 rg -uuu -a -j1 $rgArgs <"$data/files"); rN=$(count)
    # shellcheck disable=SC2086
    rg8Ms=$(timed xargs -0 -n 4000 rg -uuu -a -j8 $rgArgs <"$data/files")
    local line="[$label] $listed files:"
    for n in 1 8; do
        local oMs oN
        # shellcheck disable=SC2086
        oMs=$(timed "$bin" "$root" "$n" "$query" $flags --list "$data/ours")
        oN=$(wc -l <"$data/ours" | tr -d ' ')
        line="$line ours/$n: ${oN} hits ${oMs} ms;"
        [ "$n" = 1 ] && o1=$oMs && n1=$oN
        [ "$n" = 8 ] && o8=$oMs && n8=$oN
    done
    echo "$line grep: ${gN} hits ${gMs} ms; rg -j1: ${rN} hits ${rMs} ms; rg -j8: ${rg8Ms} ms"
    local agree="agree"
    { [ "$n1" = "$gN" ] && [ "$n8" = "$gN" ] && [ "$rN" = "$gN" ]; } || agree="DIFFER"
    echo "[$label]   counts $agree; ratios ours1/grep $(ratio "$o1" "$gMs"), ours8/grep $(ratio "$o8" "$gMs"), ours1/rg1 $(ratio "$o1" "$rMs"), ours8/rg8 $(ratio "$o8" "$rg8Ms")"
}

date_rx='[0-9]{4}-[0-9]{2}-[0-9]{2}'
bench "corpus literal" "$corpus" 'Quasar' '' '-lF Quasar' '-l -F Quasar'
bench "corpus literal{i}" "$corpus" 'quasar{i}' '' '-liF quasar' '-l -i -F quasar'
bench "corpus and" "$corpus" 'Quasar & nebula' '' '-lE Quasar.*nebula|nebula.*Quasar' '-l -e Quasar.*nebula|nebula.*Quasar'
bench "corpus regex" "$corpus" "$date_rx" '--regex' "-lE $date_rx" "-l -e $date_rx"
inc=/usr/include
bench "include literal" "$inc" 'PTHREAD_MUTEX' '' '-lF PTHREAD_MUTEX' '-l -F PTHREAD_MUTEX'
bench "include literal{i}" "$inc" 'pthread_mutex{i}' '' '-liF pthread_mutex' '-l -i -F pthread_mutex'
bench "include and" "$inc" 'static & inline' '' '-lE static.*inline|inline.*static' '-l -e static.*inline|inline.*static'
bench "include regex" "$inc" "$date_rx" '--regex' "-lE $date_rx" "-l -e $date_rx"
