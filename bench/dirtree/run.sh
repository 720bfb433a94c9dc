#!/usr/bin/env bash
# The folder tree selecting a file at depth 12 and the last file of a folder of
# 50 000 entries in a generated tree of 200 000 files, against a plain QTreeView
# over a QFileSystemModel doing the same expansions; "find DIR -maxdepth 1 | wc -l"
# over the large folder is the floor. Then the same on real folders of this machine.
#   bench/dirtree/run.sh [tree folder, default /tmp/qel-dirtree]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
tree="${1:-/tmp/qel-dirtree}"
python3 "$here/gen.py" "$tree"
bin="$("$here/../build.sh" bench_dirtree)"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
"$bin" "$tree/big/f49999.dat" "$tree/big"
"$bin" "$tree/l01/l02/l03/l04/l05/l06/l07/l08/l09/l10/l11/l12/target.txt" "$tree/l01/l02/l03/l04/l05/l06/l07/l08/l09/l10/l11/l12"
last_include="$(find /usr/include -maxdepth 1 -type f | sort -f | tail -1)"
[ -n "$last_include" ] && "$bin" "$last_include" /usr/include
last_doc="$(find /usr/share/doc -maxdepth 1 | sort -f | tail -1)"
[ -n "$last_doc" ] && "$bin" "$last_doc" /usr/share/doc
