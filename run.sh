#!/usr/bin/env bash
# Installs what is missing, builds a Release build in build/ and starts the program.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
# Cache hits across clones and build folders (ccache, when present).
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTS=OFF -DBUILD_BENCH=OFF >/dev/null
cmake --build build

# The main program once it exists; until then the console runner of registered contexts.
for program in build/src/sorvik build/src/qelconsole; do
  if [ -x "$program" ]; then
    exec "$program" "$@"
  fi
done
echo "Built: $(cd build && ls libSrc/*/lib*.so* 2>/dev/null | tr '\n' ' ')"
echo "No program to start yet."
