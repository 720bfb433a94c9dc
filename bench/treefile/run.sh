#!/usr/bin/env bash
# Tree files: save and load of a tree holding a 100 MB int8 array against cp
# of the same 100 MB file, compressed save and load against gzip -6 / gunzip
# (best of 5 each, page cache warm, files in /tmp; the load average is printed:
# the machine is shared, run under nice).
set -euo pipefail
BIN=${1:-$("$(dirname "$0")/../build.sh" bench_treefile)}
DIR=$(mktemp -d /tmp/qel-bench-treefile.XXXXXX)
trap 'rm -rf "$DIR"' EXIT

read -r plain packed save load csave cload < <("$BIN" "$DIR")

best() { sort -n | head -1; }
timed() { /usr/bin/time -f %e "$@" 2>&1 >/dev/null | tail -1; }
cp_t=$(for i in 1 2 3 4 5; do timed cp "$DIR/tree.bin" "$DIR/copy.bin"; rm -f "$DIR/copy.bin"; done | best)
# saveAsFile commits through a synced temporary file: cp followed by sync of
# the copy is the like-for-like tool figure.
cps_t=$(for i in 1 2 3 4 5; do timed sh -c "cp '$DIR/tree.bin' '$DIR/copy.bin' && sync '$DIR/copy.bin'"; rm -f "$DIR/copy.bin"; done | best)
cat_t=$(for i in 1 2 3 4 5; do timed cat "$DIR/tree.bin"; done | best)
gz_t=$(for i in 1 2 3 4 5; do timed sh -c "gzip -6 -c '$DIR/tree.bin' > '$DIR/tree.gz'"; done | best)
gunz_t=$(for i in 1 2 3 4 5; do timed sh -c "gunzip -c '$DIR/tree.gz' > /dev/null"; done | best)
gzsize=$(stat -c %s "$DIR/tree.gz")

python3 - "$plain" "$packed" "$gzsize" "$save" "$load" "$csave" "$cload" "$cp_t" "$cat_t" "$gz_t" "$gunz_t" "$(cut -d' ' -f1 /proc/loadavg)" "$cps_t" <<'PY'
import sys
plain, packed, gzsize = (int(x) for x in sys.argv[1:4])
save, load, csave, cload, cp, cat, gz, gunz = (float(x) for x in sys.argv[4:12])
print(f"bench_treefile: tree of a 100 MB int8 array, plain file {plain/1e6:.1f} MB (load {sys.argv[12]})")
cps = float(sys.argv[13])
print(f"  saveAsFile                {save:.3f} s   cp of the file   {cp:.3f} s   ratio {save/cp:.2f}")
print(f"  saveAsFile (synced)       {save:.3f} s   cp + sync        {cps:.3f} s   ratio {save/cps:.2f}")
print(f"  loadFromFile              {load:.3f} s   cat of the file  {cat:.3f} s   ratio {load/cat:.2f}")
print(f"  save_as_compressed_file   {csave:.3f} s   gzip -6          {gz:.3f} s   ratio {csave/gz:.2f}   sizes {packed/1e6:.1f} MB vs {gzsize/1e6:.1f} MB")
print(f"  load_from_compressed_file {cload:.3f} s   gunzip           {gunz:.3f} s   ratio {cload/gunz:.2f}")
PY
