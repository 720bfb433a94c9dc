#!/usr/bin/env bash
# Flow layout per resize (heightForWidth and setGeometry) for 1 000, 2 000 and
# 4 000 items, against a QGridLayout holding the same items.
set -euo pipefail
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$("$(dirname "$0")/../build.sh" bench_flowlayout)" "$@"
