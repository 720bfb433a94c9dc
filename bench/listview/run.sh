#!/usr/bin/env bash
# The string list view with its ruler over 1 M, 5 M and 10 M generated rows:
# first paint and scrolling to the last row, against a bare QListView.
set -euo pipefail
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$("$(dirname "$0")/../build.sh" bench_listview)" "$@"
