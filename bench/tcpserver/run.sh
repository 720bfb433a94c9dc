#!/usr/bin/env bash
# Blocking XServer echo against a bare event-driven QTcpServer echo on
# loopback, over the lines of /usr/include headers.
# Argument: megabytes of header lines to send (default 32, 0 for all), or
# "keepalive" for the HTTP/1.1 keep-alive answers to curl, plain beside TLS.
set -euo pipefail
"$("$(dirname "$0")/../build.sh" bench_tcpserver)" "$@"
