#!/usr/bin/env bash
# The folder preview (bench_dirpreview) under Xvfb, warm cache, median of
# $REPEAT processes (default 3):
#  (a) open_file until the rows show, and a Size sort, on a generated folder of
#      100 000 entries, /usr/lib/x86_64-linux-gnu and /usr/share/doc, against
#      QDir::entryInfoList with the same flags in the same process (aim <= 1.2x,
#      no GUI-thread stall over 50 ms);
#  (b) the deep count of copies of /usr/share/doc and /usr/include (links
#      removed) against `find DIR -mindepth 1 | wc -l`, the counts agreeing
#      (aim <= 1.5x).
# The thumbnail grid is measured by bench/thumbgrid/run.sh.
#
#   bench/dirpreview/run.sh [path/to/bench_dirpreview]
#
# DATA=<folder> keeps the generated folders (default /tmp/qel-bench-dirpreview).
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
bin="${1:-$("$here/../build.sh" bench_dirpreview)}"
repeat="${REPEAT:-3}"
data="${DATA:-/tmp/qel-bench-dirpreview}"
mkdir -p "$data"

if [ ! -d "$data/flat100k" ]; then
  mkdir -p "$data/flat100k"
  (cd "$data/flat100k" && python3 -c '
import os
for i in range(100000):
    with open("f%06d.txt" % i, "wb") as f:
        f.write(b"x" * (i % 997))
')
fi
for src in /usr/share/doc /usr/include; do
  dst="$data/copy$(echo "$src" | tr / _)"
  if [ ! -d "$dst" ] && [ -d "$src" ]; then
    cp -r "$src" "$dst"
    find "$dst" -type l -delete
  fi
done

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
field() { grep -o "$1=[0-9.]*" | cut -d= -f2; }

echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
for dir in "$data/flat100k" /usr/lib/x86_64-linux-gnu /usr/share/doc; do
  [ -d "$dir" ] || continue
  out=$(for i in $(seq "$repeat"); do QT_QPA_PLATFORM=xcb xvfb-run -a "$bin" table "$dir" --runs 2 2>/dev/null | tail -1; done)
  printf '(a) %-40s rows=%s open_ratio=%s sort_ratio=%s open_ms=%s sort_ms=%s gap_max_ms=%s cpu_s=%s peak_kib=%s\n' "$dir" \
    "$(echo "$out" | field rows | median)" "$(echo "$out" | field open_ratio | median)" \
    "$(echo "$out" | field sort_ratio | median)" "$(echo "$out" | field open_ms | median)" \
    "$(echo "$out" | field sort_ms | median)" \
    "$( (echo "$out" | field open_gap_max_ms; echo "$out" | field sort_gap_max_ms) | sort -n | tail -1)" \
    "$(echo "$out" | field cpu_s | median)" "$(echo "$out" | field peak_kib | median)"
done
for dst in "$data"/copy_*; do
  [ -d "$dst" ] || continue
  ours=$(for i in $(seq "$repeat"); do "$bin" deep "$dst" --runs 1 | tail -1; done)
  ms=$(echo "$ours" | field ms | median)
  entries=$(echo "$ours" | field entries | head -1)
  tfind=$(for i in $(seq "$repeat"); do /usr/bin/time -f '%e' bash -c "find '$dst' -mindepth 1 | wc -l >/dev/null" 2>&1 | tail -1; done | median)
  nfind=$(find "$dst" -mindepth 1 | wc -l)
  ratio=$(awk -v a="$ms" -v b="$tfind" 'BEGIN {printf "%.2f", (a / 1000) / (b > 0 ? b : 0.001)}')
  printf '(b) %-40s entries=%s find=%s ms=%s find_s=%s ratio=%s\n' "$dst" "$entries" "$nfind" "$ms" "$tfind" "$ratio"
done
