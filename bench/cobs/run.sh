#!/usr/bin/env bash
# COBS stuff / unstuff of 100 MB random bytes and of real text (the headers of
# /usr/include joined) against memcpy of the same bytes.
set -euo pipefail
BIN=${1:-$("$(dirname "$0")/../build.sh" bench_cobs)}
DATA=/tmp/qel-bench-cobs.txt
trap 'rm -f "$DATA"' EXIT
find /usr/include -name '*.h' -type f -print0 | xargs -0 cat > "$DATA" 2>/dev/null || true
"$BIN" "$DATA"
