#!/usr/bin/env bash
# File checksums of 1 GiB (warm page cache): the candidate digest engines one
# by one, then CheckSum::calc against md5sum, sha1sum and sha256sum (median of
# 3 runs for the engines, best of 5 for the rest), then /usr/include hashed
# file by file against the same tools. The machine is shared: every line
# names the load average it was taken at; run under nice.
set -euo pipefail
BIN=${1:-$("$(dirname "$0")/../build.sh" bench_checksum)}
DATA=/tmp/qel-bench-checksum.bin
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
load() { cut -d' ' -f1 /proc/loadavg; }
timed() { /usr/bin/time -f %e "$@" 2>&1 >/dev/null | tail -1; }

echo "bench_checksum: candidate engines over the 1 GiB file read in 64 KiB blocks (median of 3, load $(load))"
"$BIN" engines "$DATA"

echo "bench_checksum: CheckSum::calc (engine: OpenSSL libcrypto) against coreutils, 1 GiB"
for algo in md5 sha1 sha256; do
  tool=${algo}sum
  want=$($tool "$DATA" | cut -d' ' -f1)
  got=$("$BIN" calc $algo "$DATA" | cut -d' ' -f1)
  [ "$want" = "$got" ] || { echo "$algo digest differs: $got vs $want"; exit 1; }
  ours=$(for i in 1 2 3 4 5; do "$BIN" calc $algo "$DATA" | cut -d' ' -f2; done | best)
  theirs=$(for i in 1 2 3 4 5; do timed $tool "$DATA"; done | best)
  python3 - "$algo" "$ours" "$theirs" "$tool" "$(load)" <<'PY'
import sys
algo, ours, theirs, tool, load = sys.argv[1], float(sys.argv[2]), float(sys.argv[3]), sys.argv[4], sys.argv[5]
print(f"  {algo:7s} CheckSum {ours:.3f} s ({1024/ours:5.0f} MiB/s)  {tool} {theirs:.3f} s ({1024/theirs:5.0f} MiB/s)  ratio ours/{tool} {ours/theirs:.2f}  (load {load})")
PY
done

TREE=/usr/include
echo "bench_checksum: every file below $TREE, one CheckSum per file, against find|xargs <tool> (best of 5)"
find "$TREE" -type f -print0 | xargs -0 cat > /dev/null
for algo in md5 sha256; do
  tool=${algo}sum
  line=$(for i in 1 2 3 4 5; do "$BIN" tree $algo "$TREE"; done | sort -k3 -n | head -1)
  files=$(echo "$line" | cut -d' ' -f1); bytes=$(echo "$line" | cut -d' ' -f2); ours=$(echo "$line" | cut -d' ' -f3)
  theirs=$(for i in 1 2 3 4 5; do ( cd "$TREE" && /usr/bin/time -f %e sh -c "find . -type f -print0 | xargs -0 $tool > /dev/null" 2>&1 | tail -1 ); done | best)
  python3 - "$algo" "$files" "$bytes" "$ours" "$theirs" "$tool" "$(load)" <<'PY'
import sys
algo, files, size, ours, theirs, tool, load = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), float(sys.argv[4]), float(sys.argv[5]), sys.argv[6], sys.argv[7]
print(f"  {algo:7s} {files} files, {size/1e6:.0f} MB  CheckSum {ours:.3f} s  find|xargs {tool} {theirs:.3f} s  ratio {ours/theirs:.2f}  (load {load})")
PY
done
