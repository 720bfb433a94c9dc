#!/bin/sh
# Logger throughput into a file appender and the cost of a masked-out call.
# Usage: bench/log/run.sh [bench_log program]
set -e
BIN="${1:-$("$(dirname "$0")/../build.sh" bench_log)}"
DIR=/tmp/qel-bench-log
rm -rf "$DIR"
mkdir -p "$DIR"
"$BIN" "$DIR" 4 1000000 10000000
# A plain reference: the same number of lines written by one process with printf.
start=$(date +%s.%N)
awk 'BEGIN { for (i = 0; i < 4000000; i++) printf "[%06d] [DEBUG] [07:08:09,042137] [12345] BenchLog::worker, thread 1 message %d of <<<bench.log>>>\n", i, i }' > "$DIR/awk.log"
end=$(date +%s.%N)
echo "awk printf of the same 4 M lines: $(echo "$end - $start" | bc) s"
rm -rf "$DIR"
