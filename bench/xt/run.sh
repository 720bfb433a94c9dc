#!/usr/bin/env bash
# A window of 500 labels built with translated texts against the same window
# with the English texts, over a table of 182 entries (en, de, ru).
set -euo pipefail
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$("$(dirname "$0")/../build.sh" bench_xt)" "$@"
