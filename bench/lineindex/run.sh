#!/bin/bash
# Line index build against `wc -l` on a 1 GiB log-like file, and the UTF-8
# detector against `iconv` on 100 MB of mixed text. Data lives in /tmp and is
# removed at the end. Usage: bench/lineindex/run.sh [path-to-bench_lineindex]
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

best() { # best wall time of three runs, in seconds
    local b=999 t0 t1 t
    for _ in 1 2 3; do
        t0=$(date +%s%N); "$@" > /dev/null; t1=$(date +%s%N)
        t=$(echo "scale=4; ($t1 - $t0) / 1000000000" | bc)
        if (( $(echo "$t < $b" | bc) )); then b=$t; fi
    done
    echo "$b"
}

wc_lines=$(wc -l < "$log")
size=$(stat -c %s "$log")
t_wc=$(best wc -l "$log")
t_ix=$(best "$bin" index "$log")
ours=$("$bin" index "$log")
our_lines=$(echo "$ours" | awk '{print $4}')
echo "line index: $size bytes, wc -l $wc_lines lines, index $our_lines lines ($(echo "$ours" | awk '{print $2}') records)"
[ "$wc_lines" = "$our_lines" ] && echo "  counts agree" || echo "  COUNTS DIFFER"
printf '  wc -l %.3fs, index %.3fs (process wall time, best of 3), ratio index/wc %.2f\n' "$t_wc" "$t_ix" "$(echo "scale=4; $t_ix / $t_wc" | bc)"
echo "  index build inside the process: $(echo "$ours" | awk '{print $8}')s"
echo "  lineAt of every record (what a content search reads): $("$bin" read "$log" | awk '{print $10}')s"

t_iconv=$(best iconv -f UTF-8 -t UTF-8 -o /dev/null "$txt")
t_det=$(best "$bin" detect "$txt")
det=$("$bin" detect "$txt")
iconv -f UTF-8 -t UTF-8 -o /dev/null "$txt" || echo "  (iconv refused the text)"
echo "UTF-8 detector: $(stat -c %s "$txt") bytes, $(echo "$det" | awk '{print $2}') characters, $(echo "$det" | awk '{print $4}') undetected bytes"
printf '  iconv %.3fs, detector %.3fs (process wall time, best of 3), ratio detector/iconv %.2f\n' "$t_iconv" "$t_det" "$(echo "scale=4; $t_det / $t_iconv" | bc)"
echo "  detector inside the process: $(echo "$det" | awk '{print $6}')s"
