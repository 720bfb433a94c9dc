#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the benchmarks need.
# Checks first, so a machine that has everything is left alone.
set -euo pipefail

PACKAGES=(
  g++ cmake ninja-build ccache pkg-config lld
  qtbase5-dev qtbase5-dev-tools libqt5svg5-dev libqt5serialport5-dev libqt5opengl5-dev libgl-dev libgl1-mesa-dri libglu1-mesa-dev
  libgtest-dev libgmock-dev libbenchmark-dev libssl-dev libpcre2-dev
  xvfb xauth x11-utils libxcb1-dev imagemagick libxml2-utils ripgrep xxd fonts-dejavu-core trayer dbus-daemon strace
  clang libclang-rt-14-dev openssl
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done

[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages: ${missing[*]}"
  echo "Run: sudo apt-get update && sudo apt-get install -y --no-install-recommends ${missing[*]}"
  exit 1
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
