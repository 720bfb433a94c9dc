#!/usr/bin/env bash
# 1 M mouse moves sent to a panel with 0 and with 5 listeners, against a plain QFrame.
set -euo pipefail
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
"$("$(dirname "$0")/../build.sh" bench_router)" "$@"
