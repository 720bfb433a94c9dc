#!/bin/bash
# Word and character statistics of the statistics preview's counting core
# against standard tools: words (length 2) against
#   tr -cs 'A-Za-z0-9' '\n' < F | sort | uniq -c | sort -rn
# (the same top 50 counts are checked on the generated text), characters
# against a bare-Qt loop (the file read into a QString, counts in a QHash).
# Data: a generated 500 MB text of ASCII words joined by blanks and
# delimiter punctuation, and the machine's manual pages and documentation
# joined into one file. Warm cache, median of 3 runs, CPU seconds and peak
# resident memory (GNU time) beside the wall time.
# Usage: bench/stats/run.sh [path-to-bench_stats] [megabytes] [corpus-megabytes]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bin=${1:-$("$here/../build.sh" bench_stats)}
mb=${2:-500}
corpus_mb=${3:-400}
dir=$(mktemp -d /tmp/bench_stats.XXXXXX)
trap 'rm -rf "$dir"' EXIT
export LC_ALL=C

# "wall cpu maxrss_kb" of one run of the command (output dropped).
measure() {
    /usr/bin/time -f '%e %U %S %M' -o "$dir/time" "$@" > /dev/null
    awk '{printf "%.3f %.3f %d\n", $1, $2 + $3, $4}' "$dir/time"
}
# The median run of three by wall time.
median() {
    for _ in 1 2 3; do measure "$@"; done | sort -n | sed -n 2p
}
pipeline() { tr -cs 'A-Za-z0-9' '\n' < "$1" | sort | uniq -c | sort -rn; }
export -f pipeline

compare() {
    local file=$1 name=$2 check=$3
    echo "== $name ($(stat -c %s "$file") bytes)"
    cat "$file" > /dev/null
    read -r w1 c1 m1 < <(median "$bin" words "$file")
    read -r w2 c2 m2 < <(median bash -c 'pipeline "$0"' "$file")
    printf '  words  stats %7.3f s wall %7.3f s cpu %8d KB | pipeline %7.3f s wall %7.3f s cpu %8d KB | ratio %.2f (aim <= 1.0)\n' \
        "$w1" "$c1" "$m1" "$w2" "$c2" "$m2" "$(echo "$w1 / $w2" | bc -l)"
    read -r w3 c3 m3 < <(median "$bin" chars "$file")
    read -r w4 c4 m4 < <(median "$bin" qtchars "$file")
    printf '  chars  stats %7.3f s wall %7.3f s cpu %8d KB | bare Qt  %7.3f s wall %7.3f s cpu %8d KB | ratio %.2f (aim <= 1.5), memory %.2f (aim <= 1.0)\n' \
        "$w3" "$c3" "$m3" "$w4" "$c4" "$m4" "$(echo "$w3 / $w4" | bc -l)" "$(echo "$m3 / $m4" | bc -l)"
    if [ "$check" = yes ]; then
        "$bin" words "$file" 50 | awk '/^TOP/ {print $2}' > "$dir/ours"
        pipeline "$file" | awk 'length($2) >= 2 {print $1}' | head -50 > "$dir/theirs"
        if cmp -s "$dir/ours" "$dir/theirs"; then echo "  top 50 word counts agree with the pipeline"; else echo "  TOP 50 COUNTS DIFFER"; fi
    fi
}

"$bin" gen "$dir/words.txt" "$mb"
compare "$dir/words.txt" "generated text of $mb MB" yes
rm -f "$dir/words.txt"

python3 "$here/../search/make_real_corpus.py" "$dir/corpus" "$corpus_mb" mandoc > /dev/null
find "$dir/corpus" -type f -print0 | sort -z | xargs -0 cat > "$dir/real.txt"
rm -rf "$dir/corpus"
compare "$dir/real.txt" "manual pages and documentation joined" no
