#!/usr/bin/env bash
# Reading and writing double arrays of 10 000, 100 000 and 1 000 000 elements
# as the array editors do, against a bare QString::split + toDouble loop and a
# QStringList::join of QString::number texts; median of 3 runs. Random values,
# then the decimal numbers found in the headers below /usr/include.
set -euo pipefail
bin="$("$(dirname "$0")/../build.sh" bench_editors)"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
exec "$bin" "$@"
