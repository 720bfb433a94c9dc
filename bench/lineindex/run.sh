#!/bin/bash
# Line index build against `wc -l` on two 1 GiB logs: a generated one of
# long lines and one of short real lines (the machine's manual and info pages
# behind time stamps, about 110 bytes a line, where the cost per record
# shows), and the UTF-8 detector against `iconv` on 100 MB of mixed text.
# Data lives in /tmp and is removed at the end.
# Usage: bench/lineindex/run.sh [path-to-bench_lineindex]
# Times are medians of $REPEAT alternating rounds (default 5; a round runs
# wc, ours and the older build once each): the machine's other load and the
# kernel's zeroing of fresh pages for the records vary from run to run. CPU
# seconds and peak memory are printed beside the wall times.
# BEFORE=<an older bench_lineindex> adds its times for a before/after line.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bin=${1:-$("$here/../build.sh" bench_lineindex)}
dir=$(mktemp -d /tmp/bench_lineindex.XXXXXX)
trap 'rm -rf "$dir"' EXIT
log=$dir/log.txt
short=$dir/short.txt
txt=$dir/mixed.txt
python3 "$here/gen.py" log "$log" $((1024 * 1024 * 1024))
python3 "$here/gen.py" shortlog "$short" $((1024 * 1024 * 1024))
python3 "$here/gen.py" text "$txt" $((100 * 1000 * 1000))
# A cut character at the end of the text file would be no valid UTF-8 for iconv.
python3 - "$txt" <<'PY'
import sys
p = sys.argv[1]
b = open(p, 'rb').read()
while True:
    try:
        b.decode('utf-8'); break
    except UnicodeDecodeError:
        b = b[:-1]
open(p, 'wb').write(b)
PY
cat "$log" "$short" "$txt" > /dev/null   # all in the page cache

repeat=${REPEAT:-5}
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
# One run: appends wall seconds, CPU seconds (user + sys) and peak MB to $dir/m.<name>.
runOnce() {
    local name=$1 t0 t1
    shift
    t0=$(date +%s%N)
    /usr/bin/time -f '%U %S %M' -o "$dir/time" "$@" > /dev/null
    t1=$(date +%s%N)
    tail -n 1 "$dir/time" | awk -v w="$(( (t1 - t0) / 1000 ))" '{ printf "%.4f %.3f %.0f\n", w / 1e6, $1 + $2, $3 / 1024 }' >> "$dir/m.$name"
}
wall() { awk '{ print $1 }' "$dir/m.$1" | median; }
cpu() { awk '{ print $2 }' "$dir/m.$1" | median; }
peak() { awk '{ print $3 }' "$dir/m.$1" | sort -n | tail -n 1; }

indexCase() { # label, file
    local label=$1 file=$2 r
    rm -f "$dir"/m.*
    for ((r = 0; r < repeat; r++)); do
        runOnce wc wc -l "$file"
        runOnce ix "$bin" index "$file"
        [ -z "${BEFORE:-}" ] || runOnce before "$BEFORE" index "$file"
    done
    local wc_lines size ours our_lines
    wc_lines=$(wc -l < "$file")
    size=$(stat -c %s "$file")
    ours=$("$bin" index "$file")
    our_lines=$(echo "$ours" | awk '{print $4}')
    echo "line index, $label: $size bytes, wc -l $wc_lines lines ($((size / wc_lines)) bytes a line), index $our_lines lines ($(echo "$ours" | awk '{print $2}') records)"
    [ "$wc_lines" = "$our_lines" ] && echo "  counts agree" || echo "  COUNTS DIFFER"
    printf '  wc -l %.3fs (%.2f CPU s), index %.3fs (%.2f CPU s, %s MB peak) (process wall time, median of %d), ratio index/wc %.2f\n' \
        "$(wall wc)" "$(cpu wc)" "$(wall ix)" "$(cpu ix)" "$(peak ix)" "$repeat" "$(echo "scale=4; $(wall ix) / $(wall wc)" | bc)"
    if [ -n "${BEFORE:-}" ]; then
        printf '  before: index %.3fs (%.2f CPU s, %s MB peak), ratio before/wc %.2f, speed-up %.2fx\n' "$(wall before)" "$(cpu before)" \
            "$(peak before)" "$(echo "scale=4; $(wall before) / $(wall wc)" | bc)" "$(echo "scale=4; $(wall before) / $(wall ix)" | bc)"
    fi
    echo "  index build inside the process: $(echo "$ours" | awk '{print $8}')s"
    echo "  lineAt of every record (what a content search reads): $("$bin" read "$file" | awk '{print $10}')s"
}
echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
indexCase "generated log" "$log"
indexCase "short real lines" "$short"

best() { # median wall time of $repeat runs, in seconds
    local t0 t1 times=()
    for ((r = 0; r < repeat; r++)); do
        t0=$(date +%s%N); "$@" > /dev/null; t1=$(date +%s%N)
        times+=("$(echo "scale=4; ($t1 - $t0) / 1000000000" | bc)")
    done
    printf '%s\n' "${times[@]}" | median
}

t_iconv=$(best iconv -f UTF-8 -t UTF-8 -o /dev/null "$txt")
t_det=$(best "$bin" detect "$txt")
det=$("$bin" detect "$txt")
iconv -f UTF-8 -t UTF-8 -o /dev/null "$txt" || echo "  (iconv refused the text)"
echo "UTF-8 detector: $(stat -c %s "$txt") bytes, $(echo "$det" | awk '{print $2}') characters, $(echo "$det" | awk '{print $4}') undetected bytes"
printf '  iconv %.3fs, detector %.3fs (process wall time, median of %d), ratio detector/iconv %.2f\n' "$t_iconv" "$t_det" "$repeat" "$(echo "scale=4; $t_det / $t_iconv" | bc)"
echo "  detector inside the process: $(echo "$det" | awk '{print $6}')s"
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
