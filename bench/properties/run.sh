#!/usr/bin/env bash
# The properties window's checksums (bench_properties under Xvfb) against the
# coreutils tools on the same file, warm cache: the three algorithms together
# against `md5sum F & sha1sum F & sha256sum F & wait`, and SHA-256 alone
# against `sha256sum F`. Files: 1 GiB of random bytes (made once below
# $DATA) and the largest library below /usr/lib. Each figure is the median of
# $RUNS runs (default 3); the longest GUI-thread stall (5 ms probe) is the
# worst of the runs. Aims: <= 1.0 x the tools, no stall over 50 ms.
#
#   bench/properties/run.sh [path/to/bench_properties]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
bin="${1:-$("$here/../build.sh" bench_properties)}"
runs="${RUNS:-3}"
data="${DATA:-/tmp/qel-bench-properties}"
command -v xvfb-run >/dev/null || { echo "xvfb-run is needed (scripts/install-deps.sh)" >&2; exit 1; }
mkdir -p "$data"
[ -f "$data/random.bin" ] || head -c $((1 << 30)) /dev/urandom >"$data/random.bin"
library=$(find /usr/lib -type f -name '*.so*' -printf '%s %p\n' 2>/dev/null | sort -n | tail -n 1 | cut -d' ' -f2-)

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)]; else print 0 }'; }
ratio() { python3 -c "import sys; a,b=float(sys.argv[1]),float(sys.argv[2]); print('%.2f' % (a/b if b else 0))" "$1" "$2"; }
# Median wall ms, with the children's CPU seconds of the last run.
timed() {
    local r t0 t1 times=()
    for ((r = 0; r < runs; r++)); do
        t0=$(date +%s%N)
        bash -c "$1" >/dev/null 2>&1
        t1=$(date +%s%N)
        times+=("$(( (t1 - t0) / 1000000 ))")
    done
    printf '%s\n' "${times[@]}" | median
}

echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg) ($(nproc) processors)"
for f in "$data/random.bin" "$library"; do
    cat "$f" >/dev/null
    out=$(xvfb-run -a -s "-screen 0 1600x1000x24" "$bin" "$f" --runs "$runs" 2>/dev/null)
    all=$(echo "$out" | sed -n 's/^case=all .*ms=\([0-9]*\) .*/\1/p' | median)
    one=$(echo "$out" | sed -n 's/^case=sha256 .*ms=\([0-9]*\) .*/\1/p' | median)
    gap=$(echo "$out" | sed -n 's/.*gap_max_ms=\([0-9.]*\).*/\1/p' | sort -g | tail -n 1)
    digest=$(echo "$out" | sed -n 's/^case=sha256 .*digest=\([0-9A-F]*\).*/\1/p' | head -n 1)
    want=$(sha256sum "$f" | cut -d' ' -f1 | tr a-f A-F)
    tools=$(timed "md5sum '$f' & sha1sum '$f' & sha256sum '$f' & wait")
    sha=$(timed "sha256sum '$f'")
    toolcpu=$( { /usr/bin/time -f '%U %S %M' bash -c "md5sum '$f' & sha1sum '$f' & sha256sum '$f' & wait" >/dev/null; } 2>&1 | tail -n 1)
    agree=$([ "$digest" = "$want" ] && echo agree || echo DIFFER)
    echo "[$(basename "$f") $(stat -c %s "$f") bytes] window: all three ${all} ms, sha256 ${one} ms; tools: three ${tools} ms, sha256sum ${sha} ms; SHA-256 $agree"
    echo "  ratios: three/tools $(ratio "$all" "$tools"), sha256/sha256sum $(ratio "$one" "$sha"); longest GUI stall ${gap} ms"
    echo "  window process: $(echo "$out" | grep '^cpu_s=')  tools (three, user sys s, peak KiB of the shell): ${toolcpu}"
done
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
