#!/usr/bin/env bash
# Timing slots from 8 threads against bare QElapsedTimer pairs; resident memory of the records.
set -euo pipefail
BIN=${1:-$("$(dirname "$0")/../build.sh" bench_timestats)}
"$BIN"
