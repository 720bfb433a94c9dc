#!/usr/bin/env bash
# The "stat" command of sorvik on the machine's manual pages and documentation
# (make_real_corpus.py ... 400 mandoc, decompressed; its UTF-8 text files) joined into one file,
# warm cache, median of 3:
#  (a) --treat Word with the blanks and ASCII punctuation as delimiters against
#      LC_ALL=C tr -s '<same set>' '\n' | awk 'length >= 2' | sort | uniq -c | sort -rn;
#      the top 50 words and their counts must agree. Aim <= 1.0x.
#  (b) --treat QChar against a bare-Qt loop counting the code points of the
#      mapped file in a QHash (bench_stat). Aim <= 1.5x.
# Wall, CPU seconds and peak memory of each side; the load average beside them.
#
#   bench/stat/run.sh [path/to/sorvik] [path/to/bench_stat]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
sorvik="${1:-$(dirname "$("$here/../build.sh" bench_stat)")/../src/sorvik}"
ref="${2:-$("$here/../build.sh" bench_stat)}"
[ -x "$sorvik" ] || cmake --build "$here/../../build-bench" --target sorvik >/dev/null
data="${DATA:-/tmp/qel-bench-stat}"
mkdir -p "$data"
if [ ! -s "$data/corpus.txt" ]; then
  python3 "$here/../search/make_real_corpus.py" "$data/tree" 400 mandoc >/dev/null
  # Text files only (valid UTF-8, no control bytes but tab, CR and LF): a
  # compressed or binary file would make the whole joined file binary for the
  # reader, and both sides must split the same words.
  python3 - "$data/tree" "$data/corpus.txt" <<'PY'
import os, re, sys
control = re.compile(rb"[\x00-\x08\x0b\x0c\x0e-\x1f\x7f]")
with open(sys.argv[2], "wb") as out:
    for here, dirs, names in sorted(os.walk(sys.argv[1])):
        dirs.sort()
        for name in sorted(names):
            data = open(os.path.join(here, name), "rb").read()
            if control.search(data):
                continue
            try:
                data.decode("utf-8")
            except UnicodeDecodeError:
                continue
            out.write(data if data.endswith(b"\n") else data + b"\n")
PY
  rm -rf "$data/tree"
fi
corpus="$data/corpus.txt"
cat "$corpus" > /dev/null
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export QT_QPA_PLATFORM=offscreen QELTESTING=X qelShowState=2 XDG_DATA_HOME="$home"

# Blanks and the ASCII punctuation.
delim=$' \t\r!"#$%&'"'"'()*+,-./:;<=>?@[\\]^_`{|}~'
load() { cut -d' ' -f1 /proc/loadavg; }
# "wall user sys maxrssKB" of a command; its output goes to $out.
measure() { /usr/bin/time -f "%e %U %S %M" -o "$data/time" "$@" > "$data/out" 2>&1; cat "$data/time"; }
median() { sort -n -k1 | sed -n 2p; }

echo "bench_stat: corpus $(du -m "$corpus" | cut -f1) MB, $(wc -l < "$corpus") lines (load $(load))"

ours=$(for i in 1 2 3; do measure "$sorvik" stat --file "$corpus" --treat Word --show 50 --delim "$delim"; done | median)
grep -E '^.* - sym \{' "$data/out" | sed -E "s/.* - sym \{'(.*)', counter:([0-9.]+),.*/\2 \1/; s/\.//" | head -50 > "$data/ours.txt"
sed -i -E 's/^([0-9]+)\.([0-9]+)/\1\2/; s/^([0-9]+)\.([0-9]+)/\1\2/' "$data/ours.txt"
theirs=$(for i in 1 2 3; do measure sh -c "LC_ALL=C tr -s '$(printf '%s' "$delim" | sed "s/'/'\\\\''/g")' '\n' < '$corpus' | LC_ALL=C awk 'length >= 2' | LC_ALL=C sort | LC_ALL=C uniq -c | LC_ALL=C sort -rn | head -50"; done | median)
awk '{print $1, $2}' "$data/out" > "$data/theirs.txt"
if cmp -s <(sort "$data/ours.txt") <(sort "$data/theirs.txt"); then agree="top 50 agree"; else agree="TOP 50 DIFFER"; fi
python3 - "$ours" "$theirs" "$agree" "$(load)" <<'PY'
import sys
o = [float(x) for x in sys.argv[1].split()]; t = [float(x) for x in sys.argv[2].split()]
print(f"  Word : stat {o[0]:.2f} s (cpu {o[1]+o[2]:.2f} s, {o[3]/1024:.0f} MB)  tr|awk|sort|uniq {t[0]:.2f} s (cpu {t[1]+t[2]:.2f} s, {t[3]/1024:.0f} MB)  ratio {o[0]/t[0]:.2f}  {sys.argv[3]}  (load {sys.argv[4]})")
PY

ours=$(for i in 1 2 3; do measure "$sorvik" stat --file "$corpus" --treat QChar --show 10; done | median)
unique=$(grep -oE 'found [0-9.]+ symbols, [0-9.]+ are unique' "$data/out" | tr -d '.')
theirs=$(for i in 1 2 3; do measure "$ref" qchar "$corpus"; done | median)
refline=$(cat "$data/out")
python3 - "$ours" "$theirs" "$unique" "$refline" "$(load)" <<'PY'
import sys
o = [float(x) for x in sys.argv[1].split()]; t = [float(x) for x in sys.argv[2].split()]
print(f"  QChar: stat {o[0]:.2f} s (cpu {o[1]+o[2]:.2f} s, {o[3]/1024:.0f} MB)  QHash loop {t[0]:.2f} s (cpu {t[1]+t[2]:.2f} s, {t[3]/1024:.0f} MB)  ratio {o[0]/t[0]:.2f}")
print(f"         stat: {sys.argv[3]}; QHash loop: distinct, total, seconds = {sys.argv[4]}  (load {sys.argv[5]})")
PY
