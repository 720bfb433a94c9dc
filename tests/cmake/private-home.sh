#!/usr/bin/env bash
# Runs a command with a home and XDG folders of its own, in a fresh temporary
# folder removed afterwards, so runs side by side share no configuration and
# leave nothing in the user's home. Exits with the command's code.
#
#   private-home.sh <command> [arguments...]
set -u
base="$(mktemp -d "${TMPDIR:-/tmp}/qel-home.XXXXXX")" || { echo "private-home.sh: no temporary folder" >&2; exit 125; }
trap 'rm -rf "$base"' EXIT
mkdir -p "$base/home" "$base/data" "$base/config" "$base/cache" && mkdir -m 700 "$base/runtime" || exit 125
export HOME="$base/home" XDG_DATA_HOME="$base/data" XDG_CONFIG_HOME="$base/config" \
  XDG_CACHE_HOME="$base/cache" XDG_RUNTIME_DIR="$base/runtime"
"$@"
