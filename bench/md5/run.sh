#!/usr/bin/env bash
# MD5 of a 1 GiB file: bench_md5 against md5sum (page cache warm for both).
set -euo pipefail
BIN=${1:-$("$(dirname "$0")/../build.sh" bench_md5)}
DATA=/tmp/qel-bench-md5.bin
trap 'rm -f "$DATA"' EXIT

# Deterministic data: a repeated pseudo-random 1 MiB block.
python3 - "$DATA" <<'PY'
import random, sys
random.seed(42)
block = bytes(random.getrandbits(8) for _ in range(1 << 20))
with open(sys.argv[1], "wb") as f:
    for _ in range(1024):
        f.write(block)
PY
cat "$DATA" > /dev/null

best() { sort -n | head -1; }
ours=$(for i in 1 2 3; do "$BIN" "$DATA" | awk '{print $2}'; done | best)
theirs=$(for i in 1 2 3; do /usr/bin/time -f %e md5sum "$DATA" 2>&1 >/dev/null | tail -1; done | best)
want=$(md5sum "$DATA" | cut -c1-32)
got=$("$BIN" "$DATA" | cut -c1-32)
[ "$want" = "$got" ] || { echo "digest differs: $got vs $want"; exit 1; }
python3 - "$ours" "$theirs" <<'PY'
import sys
ours, theirs = float(sys.argv[1]), float(sys.argv[2])
print(f"bench_md5: 1 GiB  qel::MD5 {ours:.3f} s ({1024/ours:.0f} MiB/s)  md5sum {theirs:.3f} s ({1024/theirs:.0f} MiB/s)  ratio ours/md5sum {ours/theirs:.2f}")
PY
