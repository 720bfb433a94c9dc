#!/bin/bash
# Thumbnails of the icon theme pictures below /usr/share/icons and of 1 000
# camera-sized JPEGs (4000x3000, every tenth turned by its orientation data),
# cold (no cache file) and warm (cache files present), against a bare loop of
# QImageReader reads scaled to the same size on as many threads.
# Usage: bench/thumbs/run.sh [path-to-bench_thumbs]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bin=${1:-$("$here/../build.sh" bench_thumbs)}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
data=${BENCH_DATA:-$HOME/.cache/qel-bench/thumbs}
photos=$data/photos
if [ ! -f "$photos/.done" ]; then
    mkdir -p "$photos"
    convert -size 4000x3000 plasma:fractal -quality 90 "$photos/base.jpg"
    # The same picture with orientation 6 in an APP1 block after the start marker.
    python3 - "$photos/base.jpg" "$photos/base6.jpg" <<'PY'
import sys
d = open(sys.argv[1], 'rb').read()
tiff = b'MM\x00*' + (8).to_bytes(4, 'big') + bytes.fromhex('0001' '0112' '0003' '00000001' '00060000' '00000000')
app1 = b'Exif\x00\x00' + tiff
seg = b'\xff\xe1' + (len(app1) + 2).to_bytes(2, 'big') + app1
open(sys.argv[2], 'wb').write(d[:2] + seg + d[2:])
PY
    for i in $(seq -w 0 999); do
        if [ $((10#$i % 10)) -eq 0 ]; then cp "$photos/base6.jpg" "$photos/p$i.jpg"; else cp "$photos/base.jpg" "$photos/p$i.jpg"; fi
    done
    rm "$photos/base.jpg" "$photos/base6.jpg"
    touch "$photos/.done"
fi
"$bin" icons /usr/share/icons
"$bin" photos "$photos"
"$bin" visible
