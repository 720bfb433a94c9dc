#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer
# in build-test/ and runs the whole suite, then builds the fuzz targets with Clang
# in build-fuzz/ and runs each over its seed corpus and for a few seconds more
# (fuzz/README.md). The exit code is non-zero when either fails.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
# Cache hits across clones and build folders (ccache, when present).
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
jobs=$(nproc)
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=ON -DBUILD_BENCH=OFF >/dev/null
cmake --build build-test -j "$jobs"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
(cd build-test && ctest --output-on-failure -j "$jobs")
./fuzz/run.sh --ci
