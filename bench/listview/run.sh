#!/usr/bin/env bash
# The string list view alone and with its ruler over 1 M, 5 M and 10 M
# generated rows: first paint and scrolling to the last row, against a bare
# QListView (median of N alternated runs; N is the argument, default 5).
set -euo pipefail
bin="$("$(dirname "$0")/../build.sh" bench_listview)"
# The offscreen platform warns on every window shown; the figures are on stdout.
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$bin" "$@" 2> >(grep -v propagateSizeHints >&2)
