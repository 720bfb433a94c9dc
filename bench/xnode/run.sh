#!/usr/bin/env bash
# 50 000 named children added through createNode, and a deep copy of a 1 M-node tree.
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTS=OFF >/dev/null
cmake --build build-bench --target bench_xnode >/dev/null
build-bench/bench/bench_xnode "$@"
