#!/usr/bin/env bash
# The XML tree's row model: a generated document with 100 000 children under
# its root, and the largest XML files of this machine.
set -euo pipefail
bin=$("$(dirname "$0")/../build.sh" bench_xmlpreview)
files=$(find /usr/share -name '*.xml' -size +1M 2>/dev/null | head -3)
# shellcheck disable=SC2086
"$bin" $files "$@"
