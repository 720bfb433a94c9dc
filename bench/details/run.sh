#!/usr/bin/env bash
# The details window's layer searches under Xvfb (bench_details) over one
# file: the 1 GiB log of bench/lineindex followed by the machine's plain-text
# documentation (/usr/share/doc, compressed files left out). A rare literal, a
# frequent literal and a regular expression are typed into Search(1), Return
# sent by QTest: the time until the hit count and the first hit show, against
# `rg --count-matches -F`/`-e` and `grep -c` on the same file (the counts
# checked against `grep -o ... | wc -l`), then the same in Search(2) and
# Search(3). Warm cache; each figure is the median of $RUNS runs in one
# process (default 3), with the GUI thread's longest gap and 99th percentile
# (5 ms timer), the CPU seconds of the search and the process's peak memory.
# Then a slider step with its repaint through the hits of the frequent literal.
#
#   bench/details/run.sh [path/to/bench_details]
#
# Aims: <= 1.5 x rg for literals, <= 2 x rg for the expression; no stall over
# 100 ms; a slider step through 100 000 hits repaints within 16 ms.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
bin="${1:-$("$here/../build.sh" bench_details)}"
runs="${RUNS:-3}"
command -v rg >/dev/null || { echo "ripgrep (rg) is needed" >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "xvfb-run is needed (scripts/install-deps.sh)" >&2; exit 1; }
export LC_ALL=C.UTF-8

dir=$(mktemp -d /tmp/bench_details.XXXXXX)
trap 'rm -rf "$dir"' EXIT
file=$dir/details.txt
python3 "$here/../lineindex/gen.py" log "$dir/log.txt" $((1024 * 1024 * 1024))
# Text files only: one binary file would make the whole joined file binary.
find /usr/share/doc -type f ! -name '*.gz' ! -name '*.bz2' ! -name '*.xz' -print0 2>/dev/null | sort -z \
    | xargs -0 grep -IlZ '' 2>/dev/null | xargs -0 cat > "$dir/doc.txt" 2>/dev/null || true
cat "$dir/log.txt" "$dir/doc.txt" > "$file"
rm -f "$dir/log.txt" "$dir/doc.txt"
cat "$file" > /dev/null # in the page cache
echo "file: $(stat -c %s "$file") bytes; load average $(cut -d' ' -f1-3 /proc/loadavg)"

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)]; else print 0 }'; }
ratio() { python3 -c "import sys; a,b=float(sys.argv[1]),float(sys.argv[2]); print('%.2f' % (a/b if b else 0))" "$1" "$2"; }
# Median wall time in ms of $runs runs; the last output in $dir/out.
timed() {
    local r t0 t1 times=()
    for ((r = 0; r < runs; r++)); do
        t0=$(date +%s%N)
        "$@" > "$dir/out" 2>/dev/null || true
        t1=$(date +%s%N)
        times+=("$(((t1 - t0) / 1000000))")
    done
    printf '%s\n' "${times[@]}" | median
}
field() { sed -n "s/.*\\b$1=\\([^ ]*\\).*/\\1/p"; }

# label, term, regex (0/1)
cases=("rare literal|Permission|0" "frequent literal|timeout|0" "regular expression|id=9[0-9]{8}|1")
for layer in 0 1 2; do
    for c in "${cases[@]}"; do
        IFS='|' read -r label term regex <<< "$c"
        if [ "$regex" = 1 ]; then
            rg_ms=$(timed rg --count-matches -e "$term" "$file"); rg_count=$(cat "$dir/out")
            grep_ms=$(timed grep -acE "$term" "$file")
            truth=$(grep -aoE "$term" "$file" | wc -l)
            flag=--regex
        else
            rg_ms=$(timed rg --count-matches -F "$term" "$file"); rg_count=$(cat "$dir/out")
            grep_ms=$(timed grep -acF "$term" "$file")
            truth=$(grep -aoF "$term" "$file" | wc -l)
            flag=
        fi
        slider=
        [ "$label" = "frequent literal" ] && [ "$layer" = 0 ] && slider=--slider
        xvfb-run -a -s "-screen 0 1280x1024x24" "$bin" "$file" "$term" $flag --layer "$layer" --runs "$runs" $slider \
            > "$dir/ours" 2>/dev/null
        ms=$(grep '^run=' "$dir/ours" | field ms | median)
        count=$(grep '^run=' "$dir/ours" | field count | tail -n 1)
        cpu=$(grep '^run=' "$dir/ours" | field cpu_s | median)
        gap=$(grep '^run=' "$dir/ours" | field gap_max_ms | median)
        p99=$(grep '^run=' "$dir/ours" | field gap_p99_ms | median)
        peak=$(grep '^run=' "$dir/ours" | field peak_mb | tail -n 1)
        printf 'Search(%d) %-18s %-16s ours %7.0f ms (cpu %.2f s, peak %s MB, gap max %s ms, p99 %s ms), rg %5s ms (x%s), grep -c %5s ms; count %s, rg %s, grep -o %s\n' \
            $((layer + 1)) "$label" "'$term'" "$ms" "$cpu" "$peak" "$gap" "$p99" "$rg_ms" "$(ratio "$ms" "$rg_ms")" \
            "$grep_ms" "$count" "$rg_count" "$truth"
        grep '^slider' "$dir/ours" | sed 's/^/    /' || true
    done
done
