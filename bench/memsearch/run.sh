#!/usr/bin/env bash
# Compares memSearch / memSearchWord with grep -c -F on a 200 MB generated text.
# Usage: bench/memsearch/run.sh [path-to-bench_memsearch]
set -euo pipefail

HERE="$(cd "$(dirname "$0")" && pwd)"
ROOT="$(cd "$HERE/../.." && pwd)"
BIN="${1:-$("$HERE/../build.sh" bench_memsearch)}"
DATA=/tmp/qel_bench_memsearch
FILE="$DATA/text.txt"
mkdir -p "$DATA"

if [ ! -f "$FILE" ]; then
  # Deterministic: a 10 MB block from a seeded generator, repeated 20 times.
  # Lines start with "(" and end with ")", so the edges of every word are word
  # boundaries for grep -w and for our delimiter set alike.
  python3 - "$DATA/block.txt" <<'PY'
import random, sys
random.seed(20261214)
vocab = ["alpha", "beta", "gamma", "delta", "search", "engine", "folder", "report", "window", "thread",
         "memory", "record", "marker", "filter", "layer", "index", "value", "string", "needles",
         "haystack", "Needlework", "zebra", "quartz", "Lorem", "ipsum", "dolor", "amet", "the", "and", "of"]
rare = ["needle", "Needle", "NEEDLE", "xneedle", "needled"]
out, size = [], 0
while size < 10 * 1000 * 1000:
    words = [random.choice(rare) if random.random() < 0.004 else random.choice(vocab)
             for _ in range(random.randint(4, 16))]
    seps = [random.choice([" ", " ", " ", ", ", ". "]) for _ in words[1:]]
    line = "(" + words[0] + "".join(s + w for s, w in zip(seps, words[1:])) + ")\n"
    out.append(line)
    size += len(line)
open(sys.argv[1], "w").write("".join(out))
PY
  for _ in $(seq 20); do cat "$DATA/block.txt"; done > "$FILE"
  rm -f "$DATA/block.txt"
fi
cat "$FILE" > /dev/null

best_of_five() {  # the count and the best of five wall times of a whole command run
  local best="" count t s e
  for _ in 1 2 3 4 5; do
    s=$(date +%s.%N)
    count=$("$@" | cut -d" " -f1 || true)
    e=$(date +%s.%N)
    t=$(echo "$e - $s" | bc -l)
    if [ -z "$best" ] || [ "$(echo "$t < $best" | bc -l)" = 1 ]; then best=$t; fi
  done
  echo "$count $best"
}

# Both sides are timed the same way: the whole process, start-up and file
# access included (both read the file in blocks), best of five runs. The last
# column is our best time measured inside the process (reading and searching,
# without process start), which is steadier on a busy machine.
printf "%-28s %10s %10s %9s %9s %8s %-7s %s\n" "case" "ours" "grep" "ours s" "grep s" "ratio" "counts" "in-proc s"
row() {
  local label=$1 mode=$2 needle=$3; shift 3
  local ours_count ours_time grep_count grep_time ratio agree inproc
  read -r ours_count ours_time < <(best_of_five "$BIN" "$FILE" "$mode" "$needle" 1)
  read -r grep_count grep_time < <(LC_ALL=C best_of_five grep "$@" "$needle" "$FILE")
  ratio=$(echo "scale=4; $grep_time / $ours_time" | bc -l)
  agree=$([ "$ours_count" = "$grep_count" ] && echo agree || echo DIFFER)
  inproc=$("$BIN" "$FILE" "$mode" "$needle" 5 | cut -d" " -f2)
  printf "%-28s %10s %10s %9.3f %9.3f %7.2fx %-7s %9.3f\n" "$label" "$ours_count" "$grep_count" "$ours_time" "$grep_time" "$ratio" "$agree" "$inproc"
}

row "memSearch 'needle'" case needle -c -F
row "memSearch -i 'needle'" icase needle -c -i -F
row "memSearchWord 'needle'" word needle -c -w -F
row "memSearch 'quartz zebra'" case "quartz zebra" -c -F
row "memSearch -i 'QUARTZ ZEBRA'" icase "QUARTZ ZEBRA" -c -i -F
row "memSearch 'the'" case the -c -F
row "memSearchWord 'the'" word the -c -w -F
echo "(ratio = grep time / our time; above 1 means faster than grep)"

rm -f "$FILE"
