#!/usr/bin/env bash
# Folder scan against `find -L <root> -type f | wc -l`, and the file filter's
# match over one million paths against grep over the same paths.
#
#   bench/scan/run.sh [path/to/bench_scan]
#
# REAL_DIR=<dir> adds a tree of one's own (e.g. the search benchmark's real
# corpus made by bench/search/make_real_corpus.py) to the best-of-7 rows.
#
# Makes its data below /tmp (deterministic) and removes it afterwards.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
bin="${1:-$("$here/../build.sh" bench_scan)}"

data=/tmp/qel-bench-scan
tree="$data/tree"
rm -rf "$data"
mkdir -p "$tree"
trap 'rm -rf "$data"' EXIT

# 200 000 files: 20 x 10 folders of 1 000 files, some hidden, some text, and
# one link cycle (both tools skip it).
python3 - "$tree" <<'PY'
import os, sys
root = sys.argv[1]
exts = [".txt", ".c", ".bin", ".log", ""]
for a in range(20):
    for b in range(10):
        d = os.path.join(root, "top%02d" % a, "mid%02d" % b)
        os.makedirs(d)
        for f in range(1000):
            name = ("." if f % 97 == 0 else "") + "file%04d%s" % (f, exts[f % len(exts)])
            with open(os.path.join(d, name), "wb") as fh:
                if f % 10 == 0:
                    fh.write(b"x" * (f % 300))
os.symlink("..", os.path.join(root, "top02", "mid00", "up"))
PY

ms() { date +%s%N; }
ratio() { python3 -c "import sys; a,b=float(sys.argv[1]),float(sys.argv[2]); print('%.2f' % (a/b if b else 0))" "$1" "$2"; }

bench_tree() {
    local root="$1" label="$2"
    find -L "$root" -type f >/dev/null 2>&1 || true   # same disk-cache state for both tools
    local t0 t1 findCount findMs
    t0=$(ms); findCount=$( (find -L "$root" -type f 2>/dev/null || true) | wc -l); t1=$(ms)
    findMs=$(( (t1 - t0) / 1000000 ))
    local out; out="$("$bin" scan "$root" hidden 2>/dev/null)"
    local files walk cached
    files=$(sed -n 's/^files=//p' <<<"$out")
    walk=$(sed -n 's/^walk_ms=//p' <<<"$out")
    cached=$(sed -n 's/^cached_ms=//p' <<<"$out")
    echo "[$label] find -L: $findCount files in ${findMs} ms"
    echo "[$label] scan_dir: $files files, walk ${walk} ms, from cache ${cached} ms, filter $(sed -n 's/^filter_ms=//p' <<<"$out") ms"
    echo "[$label] ratio walk/find: $(ratio "$walk" "$findMs")   counts $( [ "$files" = "$findCount" ] && echo agree with find || echo "differ from find ($files vs $findCount)")"
    if [ "$files" != "$findCount" ]; then
        # find -L lists a folder once per link that leads to it; the scan enters
        # every folder once (a visited set of device and inode). Count under that rule.
        local same; same=$(python3 - "$root" <<'PY'
import os, stat, sys
seen, count, stack = set(), 0, [sys.argv[1]]
st = os.stat(sys.argv[1]); seen.add((st.st_dev, st.st_ino))
while stack:
    d = stack.pop()
    try:
        entries = list(os.scandir(d))
    except OSError:
        continue
    for e in entries:
        try:
            e.name.encode("utf-8")
            st = os.stat(e.path)
        except (OSError, UnicodeEncodeError):
            continue
        if stat.S_ISDIR(st.st_mode):
            if (st.st_dev, st.st_ino) not in seen:
                seen.add((st.st_dev, st.st_ino)); stack.append(e.path)
        elif stat.S_ISREG(st.st_mode):
            count += 1
print(count)
PY
)
        echo "[$label] each folder once (python walk with a visited set): $same files -> $( [ "$files" = "$same" ] && echo agree || echo DIFFER)"
    fi
}

bench_tree "$tree" "tree 200k"
bench_tree /usr "/usr"

# Best of 7 walks (never the cache) on one thread and on eight, against the
# best of 7 runs of find -L; the machine is shared, the best run is the least disturbed.
# `find -L -type f` needs a stat only where the entry type does not tell;
# the walk stats every file for the byte totals the counters show, as
# `find -L -printf '%s'` must: both are printed, the second is the fair pair.
best_find() {
    local best=0 t0 t1 ms root="$1"
    shift
    for _ in 1 2 3 4 5 6 7; do
        t0=$(ms); find -L "$root" "$@" >/dev/null 2>&1 || true; t1=$(ms)
        ms=$(( (t1 - t0) / 1000 ))
        if [ "$best" -eq 0 ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
    done
    python3 -c "print('%.1f' % ($best / 1000))"
}
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
for root in "$tree" /usr/include /usr/share/doc /usr ${REAL_DIR:-}; do
    [ -d "$root" ] || continue
    findMs=$(best_find "$root" -type f)
    sizeMs=$(best_find "$root" -printf '%s\n')
    one=$("$bin" walk "$root" 1 7 2>/dev/null | sed -n 's/^best_ms=//p')
    eight=$("$bin" walk "$root" 8 7 2>/dev/null | sed -n 's/^best_ms=//p')
    echo "[best of 7] $root: find -L ${findMs} ms, find -L -printf %s ${sizeMs} ms; walk 1 thread ${one} ms ($(ratio "$one" "$findMs") / $(ratio "$one" "$sizeMs")), 8 threads ${eight} ms ($(ratio "$eight" "$findMs") / $(ratio "$eight" "$sizeMs"))"
done
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "(the machine's other load makes single runs noisy; the walk's cost beyond find is one QFileInfo per file)"

# One million paths, five patterns.
paths="$data/paths.txt"
python3 - "$paths" <<'PY'
import sys
exts = ["cpp", "h", "txt", "md", "o", "json", "PNG", "c"]
with open(sys.argv[1], "w") as f:
    for i in range(1000000):
        f.write("/home/user/proj%03d/src/module%02d/file%06d.%s\n" % (i % 500, i % 37, i, exts[i % len(exts)]))
PY
patterns='*.cpp *.h *.txt */module1*/*.md *.png'
out="$("$bin" match "$paths" "$patterns" 2>/dev/null)"
matchMs=$(sed -n 's/^match_ms=//p' <<<"$out")
t0=$(ms); grepHits=$(grep -ciE '\.cpp$|\.h$|\.txt$|/module1[^/]*/.*\.md$|\.png$' "$paths"); t1=$(ms)
grepMs=$(( (t1 - t0) / 1000000 ))
echo "[match] $(sed -n 's/^hits=//p' <<<"$out") of 1000000 paths with 5 patterns in ${matchMs} ms; grep -ciE: $grepHits in ${grepMs} ms; ratio $(ratio "$matchMs" "$grepMs")"
