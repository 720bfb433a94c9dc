#!/bin/bash
# The hex preview on a sparse file of 2 000 000 001 bytes and on a real
# library of this machine, against xxd dumping the same screen; the image
# preview on a generated 50-megapixel JPEG against a bare QImageReader::read.
# Data lives in /tmp and is removed at the end.
# Usage: bench/previews/run.sh [path-to-bench_previews]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bin=${1:-$("$here/../build.sh" bench_previews)}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
dir=$(mktemp -d /tmp/bench_previews.XXXXXX)
trap 'rm -rf "$dir"' EXIT

# Wall time of three runs, in ms: the median.
med() {
    local t0 t1 ts=()
    for _ in 1 2 3; do
        t0=$(date +%s%N); "$@" > /dev/null; t1=$(date +%s%N)
        ts+=("$(( (t1 - t0) / 1000 ))")
    done
    printf '%s\n' "${ts[@]}" | sort -n | sed -n 2p | awk '{printf "%.3f", $1 / 1000}'
}

sparse=$dir/sparse.bin
truncate -s 2000000001 "$sparse"
printf 'LAST-SIXTEEN-BYT' | dd of="$sparse" bs=1 seek=1999999984 conv=notrunc status=none
echo "== sparse file of 2 000 000 001 bytes"
"$bin" hex "$sparse"
echo "  xxd of one screen (62 rows) at the last row: $(med xxd -u -g1 -c16 -s 1999999008 -l 992 "$sparse") ms process wall time (median of 3)"

real=$(ls -S /usr/lib/x86_64-linux-gnu/libQt5*.so.5.* | head -1)
echo "== $real ($(stat -c %s "$real") bytes)"
"$bin" hex "$real"
echo "  xxd of the whole file: $(med xxd -u -g1 -c16 "$real") ms (median of 3)"

jpg=$dir/photo50.jpg
"$bin" jpeg "$jpg" 8660 5774
echo "== generated JPEG of 8660 x 5774 ($(stat -c %s "$jpg") bytes)"
"$bin" image "$jpg"
