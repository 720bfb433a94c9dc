#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the benchmarks need,
# and the German locale the number-format tests switch to (de_DE.UTF-8).
# Checks first, so a machine that has everything is left alone.
set -euo pipefail

PACKAGES=(
  g++ cmake ninja-build ccache pkg-config lld
  qtbase5-dev qtbase5-dev-tools libqt5svg5-dev libqt5serialport5-dev libqt5opengl5-dev libgl-dev libgl1-mesa-dri libglu1-mesa-dev
  libgtest-dev libgmock-dev libbenchmark-dev libssl-dev libpcre2-dev
  xvfb xauth x11-utils libxcb1-dev imagemagick libxml2-utils ripgrep xxd fonts-dejavu-core trayer dbus-daemon strace
  clang libclang-rt-14-dev openssl locales
)

LOCALE=de_DE.UTF-8

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
# `locale -a` names it de_DE.utf8.
has_locale() { locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; }

if [ ${#missing[@]} -eq 0 ] && has_locale; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  [ ${#missing[@]} -ne 0 ] && {
    echo "Missing packages: ${missing[*]}"
    echo "Run: sudo apt-get update && sudo apt-get install -y --no-install-recommends ${missing[*]}"
  }
  has_locale || echo "Missing locale $LOCALE: run sudo $0 (it enables it in /etc/locale.gen and runs locale-gen)"
  exit 1
fi

if [ ${#missing[@]} -ne 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if ! has_locale; then
  echo "Generating the locale $LOCALE"
  if grep -q "^# *$LOCALE UTF-8" /etc/locale.gen; then
    sed -i "s/^# *$LOCALE UTF-8/$LOCALE UTF-8/" /etc/locale.gen
  elif ! grep -q "^$LOCALE UTF-8" /etc/locale.gen; then
    echo "$LOCALE UTF-8" >>/etc/locale.gen
  fi
  locale-gen >/dev/null
  has_locale || { echo "locale-gen did not make $LOCALE"; exit 1; }
fi
