#!/usr/bin/env bash
# 100 000 texts added to the list box through its any-thread add from 4
# threads, against QListWidget::addItems on the GUI thread; median of 3 runs.
set -euo pipefail
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$("$(dirname "$0")/../build.sh" bench_listbox)" "$@"
