#!/usr/bin/env bash
# Time from exec to the first mapped window: sorvik against a bare Qt Widgets
# program showing a 1200 x 600 tree view over the same folder of 1 000 entries.
#   bench/startup/run.sh [runs]
set -euo pipefail
"$("$(dirname "$0")/../build.sh" bench_startup)" "$@"
