#!/bin/bash
# The text viewer's model and painter over the 1 GiB log of bench/lineindex and
# over the headers in /usr/include joined into one file: model open against
# `wc -l` (median of 3, process wall time), row fetch against `sed -n` and
# Qt's string-list model, and the paint of one screen with marks against a
# bare QListView; the text preview's first paint and hit step against the bare
# viewer. Data lives in /tmp and is removed at the end.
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

# Wall times of three runs, in seconds: "median best".
med() {
    local t0 t1 ts=()
    for _ in 1 2 3; do
        t0=$(date +%s%N); "$@" > /dev/null; t1=$(date +%s%N)
        ts+=("$(echo "scale=4; ($t1 - $t0) / 1000000000" | bc)")
    done
    echo "$(printf '%s\n' "${ts[@]}" | sort -n | sed -n 2p) $(printf '%s\n' "${ts[@]}" | sort -n | sed -n 1p)"
}
ratio() { echo "scale=4; $1 / $2" | bc; }

for f in "$log" "$inc"; do
    size=$(stat -c %s "$f")
    wc_lines=$(wc -l < "$f")
    ours=$("$bin" open "$f")
    echo "== $(basename "$f"): $size bytes, wc -l $wc_lines lines; model: $ours"
    read -r wc_med wc_best <<< "$(med wc -l "$f")"
    read -r op_med op_best <<< "$(med "$bin" open "$f")"
    printf '  open (process wall time): wc -l %.3fs, model open %.3fs, ratio %.2f (median of 3); best %.3fs / %.3fs, ratio %.2f\n' \
        "$wc_med" "$op_med" "$(ratio "$op_med" "$wc_med")" "$wc_best" "$op_best" "$(ratio "$op_best" "$wc_best")"
    # One row from the middle: sed reads up to it every time, the model looks it up.
    mid=$((wc_lines / 2))
    read -r sed_med _ <<< "$(med sed -n "${mid}{p;q}" "$f")"
    printf '  sed -n %dp: %.3fs per fetch (median of 3)\n' "$mid" "$sed_med"
    "$bin" rows "$f" | sed 's/^/  /'
done
echo "== text preview on $(basename "$log")"
"$bin" preview "$log" | sed 's/^/  /'
