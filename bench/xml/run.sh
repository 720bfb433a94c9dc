#!/usr/bin/env bash
# Parse time and peak memory of the XML reader against xmllint on a generated
# 50 MB document, and the time to write a 1 M-node tree.
set -euo pipefail
bin=$("$(dirname "$0")/../build.sh" bench_xml)
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
"$bin" gen "$data/doc.xml"
echo "document: $(du -h "$data/doc.xml" | cut -f1)"

measure() { # label, command...
  local label=$1; shift
  local out
  out=$( { /usr/bin/time -f '%e %M' "$@" >/dev/null; } 2>&1 | tail -1)
  echo "$label: ${out% *} s, peak ${out#* } KB" >&2
  echo "${out% *}"
}
ours=$(measure "bench_xml parse" "$bin" parse "$data/doc.xml")
lint=$(measure "xmllint --noout" xmllint --noout "$data/doc.xml")
stream=$(measure "xmllint --stream --noout" xmllint --stream --noout "$data/doc.xml")
awk -v a="$ours" -v b="$lint" -v c="$stream" 'BEGIN { printf "ratio to xmllint --noout: %.2f, to --stream: %.2f\n", a / b, a / c }'
"$bin" write 1000000
