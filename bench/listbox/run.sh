#!/usr/bin/env bash
# 100 000 texts added to the list box through its any-thread add from 4
# threads, against QListWidget::addItems on the GUI thread; median of 3 runs.
# Then the same with the paths of the files below /usr/lib (real data).
set -euo pipefail
bin="$("$(dirname "$0")/../build.sh" bench_listbox)"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
if [ $# -gt 0 ]; then exec "$bin" "$@"; fi
"$bin"
"$bin" /usr/lib
