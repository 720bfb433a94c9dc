#!/usr/bin/env bash
# Triangulation of random star-shaped polygons of 1 000, 10 000 and 100 000
# corners; checks the fast form against the plain one up to 10 000 corners.
set -euo pipefail
BIN=${1:-$("$(dirname "$0")/../build.sh" bench_triangulate)}
"$BIN"
