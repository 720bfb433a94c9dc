#!/usr/bin/env bash
# Time from exec to main: an empty program on vistra against one on base and
# Qt Widgets.   bench/libload/run.sh
set -euo pipefail
"$("$(dirname "$0")/../build.sh" bench_libload)" "$@"
