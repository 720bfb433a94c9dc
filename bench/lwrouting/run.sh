#!/usr/bin/env bash
# Mouse moves routed through a content panel of 1 000 components on a 2D view,
# and frames of the view with grid and overlay, against a bare QWidget; offscreen.
set -euo pipefail
bin="$("$(dirname "$0")/../build.sh" bench_lwrouting)"
QT_QPA_PLATFORM=offscreen "$bin" "$@"
