#!/bin/bash
# The text viewer's model and painter over the 1 GiB log of bench/lineindex and
# over the headers in /usr/include joined into one file: model open against
# `wc -l` (median of 3, process wall time), row fetch against `sed -n` and
# Qt's string-list model, and the paint of one screen with marks against a
# bare QListView. Then the whole viewer (median of 3 runs): loadFile to the
# first painted screen against `wc -l`, the worst lateness of a 20 ms GUI
# timer during the load, anonymous memory per row, page down plus paint per
# screen against a bare QListView, hover and scrollToRam to the last hit.
# The text preview's first paint and one hit step against the bare viewer.
# Data lives in /tmp and is removed at the end.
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
    # The whole viewer, three runs; the median of every figure.
    for i in 1 2 3; do "$bin" view "$f" > "$dir/view.$i"; done
    python3 - "$wc_med" "$op_med" "$dir"/view.1 "$dir"/view.2 "$dir"/view.3 <<'PY' | sed 's/^/  /'
import statistics, sys
wc, model_open = float(sys.argv[1]), float(sys.argv[2])
runs = [dict(l.split() for l in open(p) if l.strip()) for p in sys.argv[3:]]
m = {k: statistics.median(float(r[k]) for r in runs) for k in runs[0]}
print("viewer, median of 3 runs (1400x900, 16 px font):")
print("  index build alone (model open, process): %.3fs, wc -l %.3fs, ratio %.2f (aim <= 2)" % (model_open, wc, model_open / wc))
print("  loadFile to first painted screen: %.3fs, ratio to wc -l %.2f (aim <= 2.5); the index build alone in the same process %.3fs, ratio %.2f"
      % (m["first_paint_s"], m["first_paint_s"] / wc, m["model_open_s"], m["first_paint_s"] / m["model_open_s"]))
print("  20 ms probe timer on the GUI thread during the load: worst %d ms late (aim <= 50), %d ms after the load's end;"
      " worst while indexing %d ms, in the 500 ms after the end (rows handed over, first paint) %d ms, idle afterwards %d ms"
      % (m["probe_worst_late_ms"], m["probe_worst_after_load_ms"], m["probe_worst_build_ms"], m["probe_worst_handover_ms"],
         m["probe_worst_idle_ms"]))
print("  the loaded rows handed to a second view with its first paint: %.2f ms; Qt's list over the same rows %.2f ms (ratio %.3f)"
      % (m["set_model_ms"], m["set_model_bare_ms"], m["set_model_ms"] / m["set_model_bare_ms"]))
print("  anonymous resident growth %.1f MB for %d rows: %.1f bytes per row (aim <= 48), %.4f per file byte; file-backed growth %.1f MB"
      % (m["anon_growth_mb"], m["rows"], m["anon_bytes_per_row"], m["anon_per_file_byte"], m["file_backed_growth_mb"]))
print("  page down plus paint per screen (ours / bare QListView, ratio; aim < 16 ms and <= 3x):")
for marks in ("0", "10000", "1000000"):
    cells = []
    for place in ("start", "middle", "end"):
        o, b = m["page_%s_%s_ms" % (place, marks)], m["page_%s_%s_bare_ms" % (place, marks)]
        cells.append("%s %.2f / %.2f ms (%.2fx)" % (place, o, b, o / b))
    print("    %7s marks: %s" % (marks, ", ".join(cells)))
print("  scrollToRam to the last of 1 000 000 hits, with its paint: %.2f ms" % m["scroll_to_last_hit_ms"])
print("  hover (five marks) on a row of this file: %.3f ms; on a 65 536-character row: %.3f ms (aim < 2), the first move onto such a row %.3f ms"
      % (m["hover_ms"], m["hover_65536_ms"], m["hover_65536_new_row_ms"]))
PY
done
echo "== text preview on $(basename "$log")"
"$bin" preview "$log" | sed 's/^/  /'
