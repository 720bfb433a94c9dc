#!/usr/bin/env bash
# Start-up and shut-down of a GUI program on the runtime against a bare Qt program.
set -euo pipefail
"$("$(dirname "$0")/../build.sh" bench_guiruntime)" "$@"
