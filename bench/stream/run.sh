#!/usr/bin/env bash
# Tree stream: a 400 MB int32 array through an in-memory device against memcpy
# and dd, and a tree of 1 M int32 entries against a bare QDataStream of a QMap.
# Arguments: array elements (default 100000000), tree entries (default 1000000).
set -euo pipefail
"$("$(dirname "$0")/../build.sh" bench_stream)" "$@"
