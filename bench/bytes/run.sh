#!/usr/bin/env bash
# compress of 100 MB against gzip -6; FileReader::readBytes of 1 GiB against dd.
set -euo pipefail
BIN=${1:-$("$(dirname "$0")/../build.sh" bench_bytes)}
TEXT=/tmp/qel-bench-bytes-100M.txt
BIG=/tmp/qel-bench-bytes-1G.bin
trap 'rm -f "$TEXT" "$BIG"' EXIT

# Deterministic, text-like data that compresses about as well as logs and trees do.
python3 - "$TEXT" "$BIG" <<'PY'
import random, sys
random.seed(7)
words = [''.join(random.choice('abcdefghijklmnopqrstuvwxyz') for _ in range(random.randint(2, 10))) for _ in range(5000)]
chunk = []
size = 0
while size < (1 << 20):
    line = ' '.join(random.choice(words) for _ in range(random.randint(3, 14))) + '\n'
    chunk.append(line)
    size += len(line)
block = ''.join(chunk).encode()[: 1 << 20]
blocks = [bytes(b ^ (i & 0x1F) if b > 96 else b for b in block) for i in range(8)]
with open(sys.argv[1], 'wb') as f:
    for i in range(100):
        f.write(blocks[(i * 5) % 8])
with open(sys.argv[2], 'wb') as f:
    for i in range(1024):
        f.write(blocks[i % 8])
PY
cat "$TEXT" "$BIG" > /dev/null

best() { sort -n | head -1; }
c_runs=$(for i in 1 2 3; do "$BIN" compress "$TEXT"; done)
c_ours=$(echo "$c_runs" | awk '{print $1}' | best)
c_zlib=$(echo "$c_runs" | awk '{print $5}' | best)
c_theirs=$(for i in 1 2 3; do /usr/bin/time -f %e sh -c "gzip -6 -c '$TEXT' > /dev/null" 2>&1 | tail -1; done | best)
r_ours=$(for i in 1 2 3; do "$BIN" read "$BIG" | awk '{print $1}'; done | best)
r_theirs=$(for i in 1 2 3; do /usr/bin/time -f %e dd if="$BIG" of=/dev/null bs=1M status=none 2>&1 | tail -1; done | best)
python3 - "$c_ours" "$c_theirs" "$r_ours" "$r_theirs" "$c_zlib" <<'PY'
import sys
co, ct, ro, rt, cz = map(float, sys.argv[1:])
print(f"bench_bytes compress 100 MiB: XByteArray::compress {co:.3f} s  gzip -6 {ct:.3f} s  ratio {co/ct:.2f}"
      f"  (Qt/zlib alone {cz:.3f} s: the digest and framing add {100*(co-cz)/cz:+.0f}%)")
print(f"bench_bytes read 1 GiB: FileReader::readBytes {ro:.3f} s  dd bs=1M {rt:.3f} s  ratio {ro/max(rt,0.001):.2f}")
PY
