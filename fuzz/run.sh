#!/usr/bin/env bash
# Builds the fuzz targets with Clang in build-fuzz/ and runs them.
#
#   fuzz/run.sh [seconds] [target...]   each target (default: all) for `seconds`
#                                       (default 60); new inputs it finds are
#                                       kept in build-fuzz/corpus/<target>/
#   fuzz/run.sh --ci                    what ./test.sh runs: every seed corpus,
#                                       then a few seconds of fuzzing per target;
#                                       fails when clang++ is not installed
#   fuzz/run.sh --build-only            builds the targets and runs nothing
#                                       (./test.sh, beside the suite's run)
#
# Targets run side by side, at most FUZZ_JOBS at a time (default: the number of
# cores). A failing input is written to build-fuzz/artifacts/<target>/ and the
# script exits with 1; once the fault is mended, copy the input into
# fuzz/<target>/corpus/ so that every later run replays it.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-fuzz"

ci=0
build_only=0
seconds=60
if [ "${1:-}" = "--build-only" ]; then
  build_only=1
  ci=1
  shift
elif [ "${1:-}" = "--ci" ]; then
  ci=1
  seconds="${FUZZ_CI_SECONDS:-5}"
  shift
elif [[ "${1:-}" =~ ^[0-9]+$ ]]; then
  seconds="$1"
  shift
fi

# Without Clang nothing is built or run: a pass would be a false one.
if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz: FAILED: clang++ is not installed (scripts/install-deps.sh installs it); nothing was built or run" >&2
  exit 1
fi

# Every folder below fuzz/ with sources is a target, except the kit.
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for dir in "$root"/fuzz/*/; do
    name="$(basename "$dir")"
    [ "$name" = kit ] && continue
    compgen -G "$dir*.cpp" >/dev/null && targets+=("$name")
  done
fi

export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
echo "fuzz: building ${#targets[@]} targets in build-fuzz/"
# Line tables only: a fault's stack keeps its file:line, the build writes less.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g1 -O1" -DCMAKE_C_FLAGS_DEBUG="-g1 -O1" \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DFUZZ=ON >/dev/null || exit 1
build_targets=()
for t in "${targets[@]}"; do build_targets+=("fuzz_$t"); done
cmake --build "$build" -j "$(nproc)" --target "${build_targets[@]}" >"$build/build.log" 2>&1 || {
  cat "$build/build.log"
  exit 1
}
[ "$build_only" = 1 ] && exit 0

# Sanitizer reports end the run at the first fault; leaks are faults too.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:allocator_may_return_null=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

run_one() {
  local name="$1"
  local seeds="$root/fuzz/$name/corpus"
  local work
  if [ "$ci" = 1 ]; then
    work="$(mktemp -d)"
  else
    work="$build/corpus/$name"
  fi
  mkdir -p "$work" "$seeds" "$build/artifacts/$name"
  local options=(-max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 -malloc_limit_mb=512
                 -print_final_stats=1 -artifact_prefix="$build/artifacts/$name/")
  [ -f "$root/fuzz/$name/$name.dict" ] && options+=(-dict="$root/fuzz/$name/$name.dict")
  local log="$build/logs/$name.log"
  mkdir -p "$build/logs"
  echo running >"$build/logs/$name.status"
  "$build/fuzz/fuzz_$name" "${options[@]}" "$work" "$seeds" >"$log" 2>&1
  local rc=$?
  [ "$ci" = 1 ] && rm -rf "$work"
  local runs
  runs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$')"
  if [ $rc -ne 0 ]; then
    echo "fuzz: $name FAILED (exit $rc); input in build-fuzz/artifacts/$name/, log build-fuzz/logs/$name.log"
    grep -E 'ERROR|FUZZ CHECK FAILED|runtime error|Test unit written' "$log" | head -20
    echo failed >"$build/logs/$name.status"
    return 1
  fi
  echo "fuzz: $name ok, ${runs:-?} executions in ${seconds}s (seeds: $(ls "$seeds" | wc -l))"
  echo ok >"$build/logs/$name.status"
}

jobs_max="${FUZZ_JOBS:-$(nproc)}"
failed=0
started=()
for name in "${targets[@]}"; do
  if [ ! -x "$build/fuzz/fuzz_$name" ]; then
    echo "fuzz: no target fuzz_$name"
    failed=1
    continue
  fi
  while [ "$(jobs -rp | wc -l)" -ge "$jobs_max" ]; do wait -n; done
  run_one "$name" &
  started+=("$name")
done
wait
for name in "${started[@]}"; do
  [ "$(cat "$build/logs/$name.status" 2>/dev/null)" = ok ] || failed=1
done
exit $failed
