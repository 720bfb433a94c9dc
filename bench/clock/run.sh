#!/usr/bin/env bash
# One clock image at 1920 x 1080 with every switch on against bare QPainter
# drawing of the same picture.   bench/clock/run.sh
set -euo pipefail
"$("$(dirname "$0")/../build.sh" bench_clock)" "$@"
