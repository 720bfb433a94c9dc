#!/bin/sh
# The log window's data path: 1 M messages from 4 threads into the GUI appender
# against the memory-limited appender, painting, and the mask rebuild.
# Usage: bench/logview/run.sh [bench_logview program]
set -e
BIN="${1:-$("$(dirname "$0")/../build.sh" bench_logview)}"
QT_QPA_PLATFORM=offscreen "$BIN" 4 250000 3
