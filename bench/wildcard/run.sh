#!/bin/sh
# Lists every file under /usr once, then matches *.txt *.cpp *bitmap* against
# each path and compares count and time with grep on the same list.
set -e
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${BUILD:-$root/build-bench}
list=/tmp/qel_bench_wildcard_list.txt

if [ ! -x "$build/bench/bench_wildcard" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTS=OFF >/dev/null
    cmake --build "$build" --target bench_wildcard >/dev/null
fi

find /usr -type f 2>/dev/null | LC_ALL=C sort > "$list"
echo "list: $(wc -l < "$list") paths"

# Warm the page cache for both.
cat "$list" > /dev/null

t0=$(date +%s%N)
gcount=$(grep -ciE '\.(txt|cpp)$|bitmap' "$list")
t1=$(date +%s%N)
gms=$(echo "scale=1; ($t1 - $t0) / 1000000" | bc)
echo "grep -ciE:        $gcount matches, $gms ms"

out=$("$build/bench/bench_wildcard" "$list")
echo "$out"
qcount=$(echo "$out" | sed -n 's/^matches: *\([0-9]*\).*/\1/p')
qms=$(echo "$out" | sed -n 's/^total ms: *\([0-9.]*\).*/\1/p')
mms=$(echo "$out" | sed -n 's/^match ms: *\([0-9.]*\) per call.*/\1/p')

if [ "$qcount" = "$gcount" ]; then echo "counts agree"; else echo "COUNTS DIFFER: $qcount vs $gcount"; fi
echo "ratio total/grep: $(echo "scale=2; $qms / $gms" | bc)"
echo "ratio match/grep: $(echo "scale=2; $mms / $gms" | bc)"
rm -f "$list"
