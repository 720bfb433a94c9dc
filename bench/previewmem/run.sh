#!/bin/bash
# Resident memory of the text viewer over the 1 GiB log of bench/lineindex:
# before, while showing, with a hidden second view of the same file, hidden,
# shown again and after moving on to a 64-byte file. Data lives in /tmp and is
# removed at the end.
# Usage: bench/previewmem/run.sh [path-to-bench_previewmem]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bin=${1:-$("$here/../build.sh" bench_previewmem)}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
dir=$(mktemp -d /tmp/bench_previewmem.XXXXXX)
trap 'rm -rf "$dir"' EXIT
python3 "$here/../lineindex/gen.py" log "$dir/big.txt" $((1024 * 1024 * 1024))
head -c 64 "$dir/big.txt" > "$dir/small.txt"
"$bin" "$dir/big.txt" "$dir/small.txt"
