#!/usr/bin/env bash
# Installs what is missing, builds a Release build in build/ and starts the program.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
# Cache hits across clones and build folders (ccache, when present).
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTS=OFF -DBUILD_BENCH=OFF >/dev/null
cmake --build build

# ./run.sh alone starts the main program (until it exists, the GUI runner).
# ./run.sh <context> [--key value ...] runs that context in test mode: the GUI
# library's and the core library's contexts in the GUI runner, all others in
# the main program.
main=build/src/sorvik
runner=build/src/qelgui
if [ $# -eq 0 ]; then
  [ -x "$main" ] && exec "$main"
  exec "$runner"
fi
export QELTESTING=X
case "$1" in
  vistra.*|base.*) exec "$runner" "$@" ;;
esac
[ -x "$main" ] && exec "$main" "$@"
exec "$runner" "$@"
