#!/bin/sh
# Builds (Release) and runs the thread benchmark. No data files are needed:
# the comparison is against bare Qt inside the program.
set -e
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${BUILD_DIR:-$root/build-bench}
export CCACHE_NOHASHDIR=1 CCACHE_BASEDIR=$root
if [ ! -x "$build/bench/bench_threads" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTS=OFF >/dev/null
fi
cmake --build "$build" --target bench_threads >/dev/null
QT_QPA_PLATFORM=offscreen "$build/bench/bench_threads" "$@"
