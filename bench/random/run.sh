#!/usr/bin/env bash
# 100 M genrand_int32 draws against std::mt19937 (same seed, equal outputs).
set -euo pipefail
BIN=${1:-$("$(dirname "$0")/../build.sh" bench_random)}
"$BIN"
