#!/usr/bin/env bash
# Takes a screenshot of a GUI program under a private X server:
#   scripts/screenshot.sh OUT.png [--size WxH] [--window] [--delay MS] -- COMMAND...
# Starts Xvfb on a free display (default 1920x1080x24), runs COMMAND there with
# QT_QPA_PLATFORM=xcb, waits at most 20 s for its first mapped window, then the
# delay, and saves the whole screen (or, with --window, that window) as PNG.
# The command and the server are ended by their process ids. Without a window
# the script says so and exits non-zero.
set -uo pipefail

usage() { echo "usage: $0 OUT.png [--size WxH] [--window] [--delay MS] -- COMMAND..." >&2; exit 2; }

[ $# -ge 1 ] || usage
out=$1; shift
size=1920x1080
window=0
delay=0
while [ $# -gt 0 ]; do
  case "$1" in
    --size) [ $# -ge 2 ] || usage; size=$2; shift 2 ;;
    --window) window=1; shift ;;
    --delay) [ $# -ge 2 ] || usage; delay=$2; shift 2 ;;
    --) shift; break ;;
    *) usage ;;
  esac
done
[ $# -ge 1 ] || usage
[[ "$size" =~ ^[0-9]+x[0-9]+$ ]] || { echo "screenshot: bad size '$size'" >&2; exit 2; }
[[ "$delay" =~ ^[0-9]+$ ]] || { echo "screenshot: bad delay '$delay'" >&2; exit 2; }
for tool in Xvfb xwininfo import; do
  command -v "$tool" >/dev/null || { echo "screenshot: '$tool' is missing (scripts/install-deps.sh installs it)" >&2; exit 3; }
done

work=$(mktemp -d)
xvfb_pid=
cmd_pid=
cleanup() {
  [ -n "$cmd_pid" ] && kill "$cmd_pid" 2>/dev/null && wait "$cmd_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# The server picks a free display and writes its number to the descriptor.
exec {display_fd}>"$work/display"
Xvfb -displayfd "$display_fd" -screen 0 "${size}x24" -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec {display_fd}>&-
display=
for _ in $(seq 100); do
  display=$(tr -dc '0-9' <"$work/display")
  [ -n "$display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$display" ]; then
  echo "screenshot: Xvfb did not start" >&2
  cat "$work/xvfb.log" >&2
  exit 4
fi
export DISPLAY=":$display"

QT_QPA_PLATFORM=xcb "$@" &
cmd_pid=$!

# The first top-level window that is mapped and larger than a pixel.
first_window() {
  xwininfo -root -tree 2>/dev/null | awk '/^     0x/ {print $1}' | while read -r id; do
    info=$(xwininfo -id "$id" 2>/dev/null) || continue
    grep -q 'Map State: IsViewable' <<<"$info" || continue
    w=$(awk '/Width:/ {print $2}' <<<"$info")
    h=$(awk '/Height:/ {print $2}' <<<"$info")
    if [ "${w:-0}" -gt 1 ] && [ "${h:-0}" -gt 1 ]; then
      echo "$id"
      break
    fi
  done
}

win=
for _ in $(seq 200); do
  win=$(first_window)
  [ -n "$win" ] && break
  kill -0 "$cmd_pid" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$win" ]; then
  echo "screenshot: no window appeared within 20 s" >&2
  exit 1
fi

[ "$delay" -gt 0 ] && sleep "$(awk -v ms="$delay" 'BEGIN {printf "%.3f", ms / 1000}')"

if [ "$window" -eq 1 ]; then
  target=$win
else
  target=root
fi
if ! import -window "$target" "png:$out" 2>"$work/import.log"; then
  echo "screenshot: import failed" >&2
  cat "$work/import.log" >&2
  exit 5
fi
echo "screenshot: $out"
