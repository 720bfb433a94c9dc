#!/usr/bin/env bash
# Runs every entry of an already built test tree (every suite of every test
# program, the serial and socket suites as much as the windows, the context
# runs and the Xvfb entries, and an entry that says a program could not list
# its tests or was not built) several times in a row on a few pinned cores (0
# and 1 by default) while every other core is kept busy and the test cores
# carry busy loops of their own. Nothing is chosen by name: a suite added
# tomorrow runs in the next round. CTest starts the longest entries first, by
# the last run's times in the tree or else by tests/cmake/SuiteTimes.txt.
#   scripts/stress-ctest.sh [--cores LIST] [--slow N] [--no-burners] [--list] [BUILD_DIR]
# --cores takes taskset's list form (0,1 or 2-3 or 0,4-5); BUILD_DIR defaults
# to build-test beside this folder.
# --slow N puts N busy loops on each test core at the tests' own priority, so
# the scheduler shares every test core out evenly and the tests run on a
# slower machine: 1 (the default) gives them half a core each, 2 a third.
# With 0 the one loop on each test core runs at the lowest priority (nice 19):
# it takes only what the tests leave and makes a test that wakes up wait for
# its slice, but the tests keep the whole core.
# --no-burners leaves the other cores alone, for a machine whose other cores
# run other work; the loops on the test cores stay.
# --list prints the entries a round would run, and how many of the tree's,
# and runs nothing.
# ROUNDS=<n> rounds (default 3), JOBS=<n> CTest's parallel entries (default:
# one per test core), ONLY=<regular expression> (CTest's -R) narrows the
# entries to those it matches, for a look at a few.
# The burners are started here and ended on every exit.
# Prints each round's result; exits non-zero when any round failed.
set -uo pipefail

usage() { echo "usage: $0 [--cores LIST] [--slow N] [--no-burners] [--list] [BUILD_DIR]" >&2; exit 2; }

here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
core_list=0,1
slow=1
burn_others=1
list_only=0
build_arg=
while [ $# -gt 0 ]; do
  case "$1" in
    --cores) [ $# -ge 2 ] || usage; core_list=$2; shift 2 ;;
    --cores=*) core_list=${1#--cores=}; shift ;;
    --slow) [ $# -ge 2 ] || usage; slow=$2; shift 2 ;;
    --slow=*) slow=${1#--slow=}; shift ;;
    --no-burners) burn_others=0; shift ;;
    --list) list_only=1; shift ;;
    -h|--help) usage ;;
    -*) usage ;;
    *) [ -z "$build_arg" ] || usage; build_arg=$1; shift ;;
  esac
done
[[ "$slow" =~ ^[0-9]+$ ]] || { echo "bad --slow: '$slow' (busy loops per test core: 1, 2, ...)" >&2; exit 2; }
build="$(cd "${build_arg:-$root/build-test}" 2>/dev/null && pwd)" || { echo "no build tree: ${build_arg:-$root/build-test}" >&2; exit 2; }

# The test cores, one by one, from taskset's list form.
cores=$(nproc --all)
declare -A is_test_core=()
test_cores=()
IFS=, read -ra parts <<<"$core_list"
for part in "${parts[@]}"; do
  if [[ "$part" =~ ^([0-9]+)$ ]]; then
    first=${BASH_REMATCH[1]} last=$first
  elif [[ "$part" =~ ^([0-9]+)-([0-9]+)$ ]]; then
    first=${BASH_REMATCH[1]} last=${BASH_REMATCH[2]}
  else
    echo "bad core list: '$core_list' (e.g. 0,1 or 2-3)" >&2; exit 2
  fi
  for ((c = first; c <= last; ++c)); do
    [ "$c" -lt "$cores" ] || { echo "no core $c: this machine has cores 0-$((cores - 1))" >&2; exit 2; }
    [ -n "${is_test_core[$c]:-}" ] && continue
    is_test_core[$c]=1
    test_cores+=("$c")
  done
done
[ ${#test_cores[@]} -gt 0 ] || { echo "bad core list: '$core_list'" >&2; exit 2; }
core_list=$(IFS=,; echo "${test_cores[*]}")
rounds="${ROUNDS:-3}"
jobs="${JOBS:-${#test_cores[@]}}"
only="${ONLY:-}"
command -v taskset >/dev/null || { echo "taskset is needed (util-linux)" >&2; exit 2; }
[ -f "$build/CTestTestfile.cmake" ] || { echo "$build is no CTest tree" >&2; exit 2; }

# Every entry, or those ONLY matches: CTest's own listing, nothing by name.
select=()
[ -n "$only" ] && select=(-R "$only")
entries() { (cd "$build" && ctest -N "$@" | sed -n 's/^ *Test *#[0-9]*: //p'); }
all=$(entries | wc -l)
count=$(entries "${select[@]}" | wc -l)
[ "$count" -gt 0 ] || { echo "no entries found in $build${only:+ for ONLY=$only} (built?)" >&2; exit 2; }
if [ "$list_only" -eq 1 ]; then
  entries "${select[@]}"
  echo "chosen: $count of the tree's $all entries"
  exit 0
fi
# A tree that has not run yet starts its longest suites first as test.sh does.
costs="$build/Testing/Temporary/CTestCostData.txt"
if [ ! -f "$costs" ] && [ -f "$root/tests/cmake/SuiteTimes.txt" ]; then
  mkdir -p "$(dirname "$costs")" && cp "$root/tests/cmake/SuiteTimes.txt" "$costs"
fi
echo "entries: $count of $all, rounds: $rounds, on cores $core_list with -j$jobs"

# One burner per core other than the test cores (unless --no-burners), and on
# each test core either, with --slow 0, one at nice 19, which takes what the
# tests leave and makes a test that wakes up wait for its slice (a round also
# covers a starved test), or --slow N (1 unless told) at the tests' own
# priority, which leave each test its even share of the core and no more.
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
other_cores=()
if [ "$burn_others" -eq 1 ]; then
  for ((c = 0; c < cores; ++c)); do
    [ -n "${is_test_core[$c]:-}" ] && continue
    taskset -c "$c" sh -c 'while :; do :; done' &
    burners+=($!)
    other_cores+=("$c")
  done
fi
for c in "${test_cores[@]}"; do
  if [ "$slow" -gt 0 ]; then
    for ((i = 0; i < slow; ++i)); do
      taskset -c "$c" sh -c 'while :; do :; done' &
      burners+=($!)
    done
  else
    nice -n 19 taskset -c "$c" sh -c 'while :; do :; done' &
    burners+=($!)
  fi
done
if [ "$slow" -gt 0 ]; then
  on_test_cores="$slow per core at the tests' priority (1/$((slow + 1)) speed) on cores $core_list"
else
  on_test_cores="1 per core at nice 19 on cores $core_list"
fi
if [ ${#other_cores[@]} -gt 0 ]; then
  echo "burners: ${#other_cores[@]} on cores $(IFS=,; echo "${other_cores[*]}"), $on_test_cores"
else
  echo "burners: $on_test_cores"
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
  (cd "$build" && taskset -c "$core_list" ctest "${select[@]}" -j "$jobs" --output-on-failure) >"$log" 2>&1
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
