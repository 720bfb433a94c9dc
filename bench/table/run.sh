#!/usr/bin/env bash
# The classic table over a 100 000-row standard item model: first paint and
# scrolling to the last row, against a plain QTableView over the same model.
set -euo pipefail
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$("$(dirname "$0")/../build.sh" bench_table)" "$@"
