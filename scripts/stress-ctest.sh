#!/usr/bin/env bash
# Runs the suites that wait on time, threads, child programs and windows, and
# those that prove a reader or a search stopped by counting what it did,
# several times in a row on two pinned cores (0 and 1) while every other core
# is kept busy and the two test cores carry busy loops of their own at the
# lowest priority, against an already built test tree:
#   scripts/stress-ctest.sh [BUILD_DIR]        (default: build-test beside this folder)
# ROUNDS=<n> rounds (default 3), JOBS=<n> CTest's parallel entries (default 2),
# ONLY=<regular expression> narrows the chosen entries further.
# Chosen: the programs' context entries (sorvik.*, qelgui.*), every suite of
# the program's context and start tests (test_sorvik_testing, test_sorvik_app),
# of the time, thread and log tests of the core library, of its socket, file,
# line index and search tests, of the program's and the library's previews,
# and the tray, result panel, search road and details suites. The burners are
# started here and ended on every exit.
# Prints each round's result; exits non-zero when any round failed.
set -uo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
build="$(cd "${1:-$root/build-test}" 2>/dev/null && pwd)" || { echo "no build tree: ${1:-$root/build-test}" >&2; exit 2; }
rounds="${ROUNDS:-3}"
jobs="${JOBS:-2}"
export ONLY="${ONLY:-}"
command -v taskset >/dev/null || { echo "taskset is needed (util-linux)" >&2; exit 2; }
command -v python3 >/dev/null || { echo "python3 is needed" >&2; exit 2; }
[ -f "$build/CTestTestfile.cmake" ] || { echo "$build is no CTest tree" >&2; exit 2; }

# The entries, by the program each runs (CTest's own listing).
regex=$(cd "$build" && ctest --show-only=json-v1 | python3 -c '
import json, os, re, sys
programs = {"test_sorvik_testing", "test_sorvik_app", "test_base_tools_time", "test_base_tools_thread",
            "test_base_tools_log", "test_base_tools_io_xsock", "test_base_tools_io", "test_base_tools_files",
            "test_base_tools_xmem_line", "test_base_tools_search", "test_sorvik_preview",
            "test_vistra_filePreview", "test_vistra_filePreview_hex", "test_vistra_filePreview_image"}
suites = {"TrayTest", "ShownPanel", "SearchRoad", "DetailsTest"}
names = []
for t in json.load(sys.stdin)["tests"]:
    name = t["name"]
    command = t.get("command") or [""]
    program = os.path.basename(command[0])
    if name.endswith(".LIST_FAILED") or name.endswith("_NOT_BUILT"):
        continue
    if (program in programs or name in suites or re.match(r"(sorvik|qelgui)\.", name)) and not name.endswith(".tsan"):
        if re.search(os.environ.get("ONLY", ""), name):
            names.append(re.escape(name))
print("^(" + "|".join(names) + ")$" if names else "")
')
[ -n "$regex" ] || { echo "no entries found in $build (built?)" >&2; exit 2; }
count=$(cd "$build" && ctest -N -R "$regex" | awk '/Total Tests:/ {print $3}')
echo "entries: $count, rounds: $rounds, on cores 0,1 with -j$jobs"

# One burner per core other than 0 and 1, and one on each of the two test
# cores at nice 19: those take what the tests leave and make a test that
# wakes up wait for its slice, so that a round also covers a starved test
# (a machine of two cores gets these two only).
burners=()
stop_burners() {
  local pid
  for pid in "${burners[@]}"; do
    kill "$pid" 2>/dev/null
  done
  for pid in "${burners[@]}"; do
    wait "$pid" 2>/dev/null
  done
  burners=()
}
trap stop_burners EXIT
trap 'exit 130' INT TERM
cores=$(nproc --all)
for ((c = 2; c < cores; ++c)); do
  taskset -c "$c" sh -c 'while :; do :; done' &
  burners+=($!)
done
others=${#burners[@]}
for c in 0 1; do
  nice -n 19 taskset -c "$c" sh -c 'while :; do :; done' &
  burners+=($!)
done
if [ "$others" -gt 0 ]; then
  echo "burners: $others on cores 2-$((cores - 1)), 2 at nice 19 on cores 0,1"
else
  echo "burners: 2 at nice 19 on cores 0,1"
fi

# The environment test.sh gives the suite.
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

failed=0
for ((r = 1; r <= rounds; ++r)); do
  log="$build/stress-round-$r.log"
  start=$(date +%s)
  (cd "$build" && taskset -c 0,1 ctest -R "$regex" -j "$jobs" --output-on-failure) >"$log" 2>&1
  rc=$?
  summary=$(grep -E 'tests passed|tests failed out of' "$log" | tail -n 1)
  load=$(cut -d' ' -f1-3 /proc/loadavg)
  if [ "$rc" -eq 0 ]; then
    echo "round $r: passed in $(( $(date +%s) - start )) s: $summary (load $load)"
  else
    failed=1
    echo "round $r: FAILED in $(( $(date +%s) - start )) s: $summary (load $load), log $log"
    sed -n '/The following tests FAILED/,$p' "$log"
  fi
done
[ "$failed" -eq 0 ] && echo "all $rounds rounds passed" || echo "a round failed"
exit "$failed"
