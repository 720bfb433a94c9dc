#!/bin/bash
# Line index build against `wc -l` on a 1 GiB log-like file, and the UTF-8
# detector against `iconv` on 100 MB of mixed text. Data lives in /tmp and is
# removed at the end. Usage: bench/lineindex/run.sh [path-to-bench_lineindex]
# Times are medians of $REPEAT runs (default 5): the machine's other load and
# the kernel's zeroing of fresh pages for the records vary from run to run.
# BEFORE=<an older bench_lineindex> adds its times for a before/after line.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bin=${1:-$("$here/../build.sh" bench_lineindex)}
dir=$(mktemp -d /tmp/bench_lineindex.XXXXXX)
trap 'rm -rf "$dir"' EXIT
log=$dir/log.txt
txt=$dir/mixed.txt
python3 "$here/gen.py" log "$log" $((1024 * 1024 * 1024))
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
cat "$log" "$txt" > /dev/null   # both in the page cache

repeat=${REPEAT:-5}
best() { # median wall time of $repeat runs, in seconds
    local t0 t1 times=()
    for ((r = 0; r < repeat; r++)); do
        t0=$(date +%s%N); "$@" > /dev/null; t1=$(date +%s%N)
        times+=("$(echo "scale=4; ($t1 - $t0) / 1000000000" | bc)")
    done
    printf '%s\n' "${times[@]}" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

wc_lines=$(wc -l < "$log")
size=$(stat -c %s "$log")
t_wc=$(best wc -l "$log")
t_ix=$(best "$bin" index "$log")
ours=$("$bin" index "$log")
our_lines=$(echo "$ours" | awk '{print $4}')
echo "line index: $size bytes, wc -l $wc_lines lines, index $our_lines lines ($(echo "$ours" | awk '{print $2}') records)"
[ "$wc_lines" = "$our_lines" ] && echo "  counts agree" || echo "  COUNTS DIFFER"
printf '  wc -l %.3fs, index %.3fs (process wall time, median of %d), ratio index/wc %.2f\n' "$t_wc" "$t_ix" "$repeat" "$(echo "scale=4; $t_ix / $t_wc" | bc)"
if [ -n "${BEFORE:-}" ]; then
    t_b=$(best "$BEFORE" index "$log")
    printf '  before: index %.3fs, ratio before/wc %.2f, speed-up %.2fx\n' "$t_b" "$(echo "scale=4; $t_b / $t_wc" | bc)" "$(echo "scale=4; $t_b / $t_ix" | bc)"
fi
echo "  index build inside the process: $(echo "$ours" | awk '{print $8}')s"
echo "  lineAt of every record (what a content search reads): $("$bin" read "$log" | awk '{print $10}')s"

t_iconv=$(best iconv -f UTF-8 -t UTF-8 -o /dev/null "$txt")
t_det=$(best "$bin" detect "$txt")
det=$("$bin" detect "$txt")
iconv -f UTF-8 -t UTF-8 -o /dev/null "$txt" || echo "  (iconv refused the text)"
echo "UTF-8 detector: $(stat -c %s "$txt") bytes, $(echo "$det" | awk '{print $2}') characters, $(echo "$det" | awk '{print $4}') undetected bytes"
printf '  iconv %.3fs, detector %.3fs (process wall time, median of %d), ratio detector/iconv %.2f\n' "$t_iconv" "$t_det" "$repeat" "$(echo "scale=4; $t_det / $t_iconv" | bc)"
echo "  detector inside the process: $(echo "$det" | awk '{print $6}')s"
