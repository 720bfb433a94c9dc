#!/usr/bin/env bash
# The thumbnail grid of the folder preview and the library's scrolling list
# of thumbnails (bench_thumbgrid) under Xvfb, on 2 000 and 10 000 small JPEGs
# made at the start in a temporary folder, and on this machine's largest
# folder of icon pictures. Each line: the GUI thread's longest wait, the time
# until the first tile is painted and until all tiles exist, and the time the
# window takes to close, against the aims (<= 100 ms, <= 500 ms, <= 300 ms).
# "-before" lines make every tile at once, as before the fill in parts.
#
#   bench/thumbgrid/run.sh [path/to/bench_thumbgrid]
#
# RUNS=<n> runs per case (default 2).
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
bin="${1:-$("$here/../build.sh" bench_thumbgrid)}"
runs="${RUNS:-2}"
run() { QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" "$bin" "$@" --runs "$runs" 2>/dev/null; }

echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
for n in 2000 10000; do
  run list --make "$n" --before
  run list --make "$n"
  run panel --make "$n" --before
  run panel --make "$n"
  run grid --make "$n"
done
# The largest folder of pictures below /usr/share/icons and /usr/share/pixmaps.
real=$(for d in $(find /usr/share/icons /usr/share/pixmaps -type d 2>/dev/null); do
         echo "$(find "$d" -maxdepth 1 -type f \( -name '*.png' -o -name '*.svg' \) | wc -l) $d"; done |
       sort -n | tail -1 | cut -d' ' -f2-)
if [ -n "$real" ]; then
  run list "$real" --before
  run list "$real"
  run grid "$real"
fi
