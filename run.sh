#!/usr/bin/env bash
# Installs what is missing, builds a Release build in build/ and starts the program.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
# Cache hits across clones and build folders (ccache, when present).
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTS=OFF -DBUILD_BENCH=OFF >/dev/null
cmake --build build

# ./run.sh alone starts the program sorvik; ./run.sh --file <path> starts it
# on that file or folder.
# ./run.sh <context> [--key value ...] runs that context in test mode: the GUI
# library's and the core library's contexts in the GUI runner, all others in
# the main program.
main=build/src/sorvik
runner=build/src/qelgui
if [ $# -eq 0 ] || [ "${1#-}" != "$1" ]; then
  set +e
  "$main" "$@"
  code=$?
  # Without a display the program says so in one line; say how to run it anyway.
  if [ $code -eq 1 ] && [ -z "${QT_QPA_PLATFORM:-}${WAYLAND_DISPLAY:-}" ] && ! xdpyinfo >/dev/null 2>&1; then
    echo "hint: start it under a virtual display: xvfb-run ./run.sh"
  fi
  exit $code
fi
export QELTESTING=X
case "$1" in
  vistra.*|base.*) exec "$runner" "$@" ;;
esac
[ -x "$main" ] && exec "$main" "$@"
exec "$runner" "$@"
