#!/usr/bin/env bash
# The XML tree's row model: a generated document with 100 000 children under
# its root, and the largest XML files of this machine. Then the XML preview on
# a generated 100 MB document (100 000 records under the root): open_file until
# the tree shows (median of 3) against `xmllint --stream --noout` (median of 3),
# the root's child count against `xmllint --xpath 'count(/*/*)'`, the latest
# 20 ms GUI-thread timer during the parse and the paint of one screen of rows.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bin=$("$here/../build.sh" bench_xmlpreview)
files=$(find /usr/share -name '*.xml' -size +1M 2>/dev/null | head -3)
# shellcheck disable=SC2086
"$bin" $files "$@"

dir=$(mktemp -d /tmp/bench_xmlpreview.XXXXXX)
trap 'rm -rf "$dir"' EXIT
big=$dir/big.xml
python3 - "$big" <<'PY'
import sys
note = "lorem ipsum dolor sit amet, consectetur adipiscing elit &amp; sed do eiusmod tempor " * 9
with open(sys.argv[1], "w", encoding="utf-8") as f:
    f.write('<?xml version="1.0" encoding="UTF-8"?>\n<Archive name="generated">\n')
    for n in range(100000):
        f.write('  <Record id="%d" kind="k%d"><Name>Record %d</Name><Value unit="mm">%d</Value>'
                '<Note>%s</Note><Tags><Tag>a</Tag><Tag>b%d</Tag></Tags></Record>\n'
                % (n, n % 7, n, n * 3, note, n % 13))
    f.write('</Archive>\n')
PY
cat "$big" > /dev/null
size=$(stat -c %s "$big")
med() {
    local t0 t1 ts=()
    for _ in 1 2 3; do
        t0=$(date +%s%N); "$@" > /dev/null; t1=$(date +%s%N)
        ts+=("$(echo "scale=4; ($t1 - $t0) / 1000000" | bc)")
    done
    printf '%s\n' "${ts[@]}" | sort -n | sed -n 2p
}
lint_ms=$(med xmllint --stream --noout "$big")
lint_children=$(xmllint --xpath 'count(/*/*)' "$big")
out=$(QT_QPA_PLATFORM=offscreen "$bin" preview "$big")
open_ms=$(echo "$out" | awk '/^open_ms/ {print $2}')
children=$(echo "$out" | awk '/^root_children/ {print $2}')
late=$(echo "$out" | awk '/^timer_late_max_ms/ {print $2}')
paint=$(echo "$out" | awk '/^paint_ms/ {print $2}')
echo "preview of a generated document: $size bytes"
printf '  open_file until the tree shows %9.1f ms (median of 3)\n' "$open_ms"
printf '  xmllint --stream --noout       %9.1f ms (median of 3)\n' "$lint_ms"
printf '  ratio preview / xmllint        %9.2f\n' "$(echo "scale=4; $open_ms / $lint_ms" | bc)"
echo "  root children: preview $children, xmllint count(/*/*) $lint_children $([ "$children" = "$lint_children" ] && echo equal || echo DIFFERENT)"
echo "  latest 20 ms GUI timer during the parse: ${late} ms late (limit 50)"
echo "  one paint of a screen of rows (root's children unfolded): ${paint} ms (aim 16)"
