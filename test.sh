#!/usr/bin/env bash
# Installs what is missing, builds with Clang, AddressSanitizer and UndefinedBehaviorSanitizer
# in build-test/ and runs the whole suite, then builds the fuzz targets with Clang
# in build-fuzz/ and runs each over its seed corpus and for a few seconds more
# (fuzz/README.md). The exit code is non-zero when either fails.
#
# Each phase prints its wall time and the CPU time (user + system) of what it
# ran, so a CI log shows where its budget went; the last line is CTest's own
# summary. The build uses line-table debug information only (-g1): sanitizer
# reports keep their file:line stacks and the compiler writes a quarter less;
# configure build-test/ yourself without it for a debugger's full view.
set -uo pipefail
cd "$(dirname "$0")"

summary=()
# phase <name> <command...>: runs the command, notes its wall and CPU time.
# The command runs in a bash of its own whose `time` reports the CPU seconds
# (user + system) of it and everything it waited for: the children-times of
# this shell would also take in the fuzz build running beside the tests, and
# bash misreports them across a forked subshell. Functions the phases call are
# exported for that bash.
phase() {
  local name="$1"
  shift
  local start rc cpu times_file
  start=$(date +%s)
  times_file=$(mktemp)
  TIMEFORMAT='%U %S' bash -c 'exec 3>&2; { time "$@" 2>&3 3>&-; } 2>"$0"' "$times_file" "$@"
  rc=$?
  cpu=$(awk '{ printf "%.0f", $1 + $2 }' "$times_file")
  rm -f "$times_file"
  local wall=$(($(date +%s) - start))
  local line
  line=$(printf '%-10s %3dm%02ds wall, %6d s CPU (%s cores)' "$name" $((wall / 60)) $((wall % 60)) "${cpu:-0}" "$(nproc)")
  [ $rc -ne 0 ] && line+=" FAILED (exit $rc)"
  summary+=("$line")
  echo "== $line"
  return $rc
}
finish() {
  echo "== phases:"
  printf '   %s\n' "${summary[@]}"
  [ -f build-test/fuzz-build.log.phase ] && printf '   %s\n' "$(cat build-test/fuzz-build.log.phase)"
  [ -f build-test/ctest.log ] && grep -E 'tests passed|tests failed out of' build-test/ctest.log | tail -n 1
}

rm -f build-test/ctest.log build-test/fuzz-build.log.phase
phase install ./scripts/install-deps.sh || { finish; exit 1; }
# Cache hits across clones and build folders (ccache, when present).
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
export jobs=$(nproc)
# Clang builds the sanitized tree with about half the CPU time GCC needs for
# the same checks (mostly the unity batches of the test programs); the fuzz
# targets need it anyway. A tree configured with another compiler is
# configured afresh, since CMake keeps the compiler of a tree's first run.
compiler=()
if command -v clang++ >/dev/null 2>&1; then
  compiler=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
  if [ -f build-test/CMakeCache.txt ] && ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++$' build-test/CMakeCache.txt; then
    rm -rf build-test/CMakeCache.txt build-test/CMakeFiles
  fi
fi
phase configure cmake -S . -B build-test -G Ninja "${compiler[@]}" -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=ON -DBUILD_BENCH=OFF \
  -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_C_FLAGS_DEBUG=-g1 >/dev/null || { finish; exit 1; }
phase build cmake --build build-test -j "$jobs" || { finish; exit 1; }
export QT_QPA_PLATFORM=offscreen
# Without the __tls_get_addr interception: under load it records a bogus
# range for the main thread's dynamic TLS, and the leak check at exit then
# crashes in its tracer ("Tracer caught signal 11") after every test passed.
# Fewer roots can only add leak reports, never hide one.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# CTest starts the longest entries first by their times of the last run in this
# folder (build-test/Testing/Temporary/CTestCostData.txt); a fresh clone starts
# from the times kept in tests/cmake/SuiteTimes.txt, so its longest suites do
# not end up last on a machine of two cores.
run_tests() {
  local costs=build-test/Testing/Temporary/CTestCostData.txt
  if [ ! -f "$costs" ]; then
    mkdir -p "$(dirname "$costs")" && cp tests/cmake/SuiteTimes.txt "$costs"
  fi
  # Each suite is one entry named after it, so a suite name used by two test
  # programs would leave one of them unrun.
  local twice
  twice=$(cd build-test && ctest -N | awk '/Test +#[0-9]+:/ {print $3}' | sort | uniq -d)
  if [ -n "$twice" ]; then
    echo "Suite names used by two test programs: $twice"
    return 1
  fi
  (cd build-test && ctest --output-on-failure -j "$jobs") 2>&1 | tee build-test/ctest.log
  local rc=${PIPESTATUS[0]}
  # Each skipped test with its reason (tests/kit/SkipReport.h). CTest lists an
  # entry whose tests all skipped as not run; a skip inside an entry that
  # passed shows only here.
  local skipped
  skipped=$(grep -h '^SKIPPED ' build-test/Testing/Temporary/LastTest.log 2>/dev/null | sort -u)
  [ -n "$skipped" ] && printf 'Skipped tests:\n%s\n' "$skipped" | tee -a build-test/ctest.log
  return "$rc"
}
export -f run_tests
# The fuzz build runs beside the suite at the lowest priority, on the cores the
# suite leaves idle (entries that wait, the last long ones); its line is
# written when it ends and shown with the others.
fuzz_build_log=build-test/fuzz-build.log
(phase "fuzz build" nice -n 19 ./fuzz/run.sh --build-only >"$fuzz_build_log" 2>&1
 echo "${summary[-1]} (beside the tests)" >"$fuzz_build_log.phase") &
fuzz_build=$!
tests_rc=0
phase tests run_tests || tests_rc=1
fuzz_rc=0
wait "$fuzz_build"
cat "$fuzz_build_log.phase" 2>/dev/null
phase fuzz ./fuzz/run.sh --ci || fuzz_rc=1
finish
[ $tests_rc -eq 0 ] && [ $fuzz_rc -eq 0 ]
