#!/usr/bin/env bash
# 50 000 named children added through createNode, and a deep copy of a 1 M-node tree.
set -euo pipefail
"$("$(dirname "$0")/../build.sh" bench_xnode)" "$@"
