#!/usr/bin/env bash
# Builds one benchmark program in the shared Release folder build-bench/ and
# prints its path:   bin=$(bench/build.sh bench_xml)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
export CCACHE_NOHASHDIR=1 CCACHE_BASEDIR="$root"
cmake -S "$root" -B "$root/build-bench" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTS=OFF >/dev/null
cmake --build "$root/build-bench" --target "$1" >/dev/null
echo "$root/build-bench/bench/$1"
