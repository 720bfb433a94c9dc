#!/bin/bash
# The text viewer's model and painter over the 1 GiB log of bench/lineindex and
# over the headers in /usr/include joined into one file: model open against
# `wc -l` (median of 3, process wall time), row fetch against `sed -n` and
# Qt's string-list model, and the paint of one screen with marks against a
# bare QListView. Data lives in /tmp and is removed at the end.
# Usage: bench/textview/run.sh [path-to-bench_textview]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bin=${1:-$("$here/../build.sh" bench_textview)}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
dir=$(mktemp -d /tmp/bench_textview.XXXXXX)
trap 'rm -rf "$dir"' EXIT
log=$dir/log.txt
inc=$dir/include.txt
python3 "$here/../lineindex/gen.py" log "$log" $((1024 * 1024 * 1024))
find /usr/include -type f -name '*.h' -print0 | sort -z | xargs -0 cat > "$inc"
cat "$log" "$inc" > /dev/null   # both in the page cache

med() { # median wall time of three runs, in seconds
    local t0 t1 ts=()
    for _ in 1 2 3; do
        t0=$(date +%s%N); "$@" > /dev/null; t1=$(date +%s%N)
        ts+=("$(echo "scale=4; ($t1 - $t0) / 1000000000" | bc)")
    done
    printf '%s\n' "${ts[@]}" | sort -n | sed -n 2p
}

for f in "$log" "$inc"; do
    size=$(stat -c %s "$f")
    wc_lines=$(wc -l < "$f")
    ours=$("$bin" open "$f")
    echo "== $(basename "$f"): $size bytes, wc -l $wc_lines lines; model: $ours"
    t_wc=$(med wc -l "$f")
    t_open=$(med "$bin" open "$f")
    printf '  open: wc -l %.3fs, model open %.3fs (median of 3), ratio open/wc %.2f\n' \
        "$t_wc" "$t_open" "$(echo "scale=4; $t_open / $t_wc" | bc)"
    # One row from the middle: sed reads up to it every time, the model looks it up.
    mid=$((wc_lines / 2))
    t_sed=$(med sed -n "${mid}{p;q}" "$f")
    printf '  sed -n %dp: %.3fs per fetch\n' "$mid" "$t_sed"
    "$bin" rows "$f" | sed 's/^/  /'
done
