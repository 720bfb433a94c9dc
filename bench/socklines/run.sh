#!/usr/bin/env bash
# Lines read from the system socket layer against a bare recv + memchr loop,
# over the machine's /usr/include headers sent on loopback.
# Argument: megabytes of headers (default 100).
set -euo pipefail
"$("$(dirname "$0")/../build.sh" bench_socklines)" "$@"
