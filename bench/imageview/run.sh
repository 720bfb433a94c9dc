#!/bin/bash
# The scroll pane over 10 000 000 painted rows against a bare QListView, and the
# image viewer repainting a generated 8000x6000 picture at fit and after a
# quarter turn against a bare QPainter::drawImage; then the largest picture
# found on this machine below /usr/share and /usr/lib read from its file.
# Usage: bench/imageview/run.sh [path-to-bench_imageview]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bin=${1:-$("$here/../build.sh" bench_imageview)}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
"$bin" scroll
"$bin" image
real=$(find /usr/share /usr/lib -type f \( -name '*.png' -o -name '*.jpg' \) -size +100k -printf '%s %p\n' 2>/dev/null \
    | sort -rn | head -1 | cut -d' ' -f2- || true)
if [ -n "$real" ]; then
    echo "== real picture: $real"
    "$bin" image "$real"
fi
