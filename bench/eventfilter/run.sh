#!/usr/bin/env bash
# The application event filter over 1 M synthetic events, against a bare QObject::eventFilter.
set -euo pipefail
"$("$(dirname "$0")/../build.sh" bench_eventfilter)" "$@"
