#!/usr/bin/env bash
# Installs the Debian packages the project needs, only those that are missing.
# This is the one list of the project's system packages.
set -euo pipefail
PACKAGES=(
  cmake ninja-build g++ make pkg-config python3
  zlib1g-dev libjpeg62-turbo-dev libpng-dev libfreetype-dev fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev
  libcurl4-openssl-dev libssl-dev
  qt6-base-dev qt6-qpa-plugins
  xvfb openbox xdotool x11-utils xclip imagemagick libx11-dev libxcb1-dev libxtst-dev
  libwmf-bin fonts-urw-base35
  poppler-utils
  clang libclang-rt-14-dev
  locales
)
missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
# The tests read and write numbers under a German locale (decimal comma) to
# show that the desktop's locale never reaches the files.
if ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
  echo "Generating the locale de_DE.UTF-8"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO localedef -i de_DE -f UTF-8 de_DE.UTF-8 ||
    echo "Could not generate de_DE.UTF-8; the locale tests compile their own copy or are skipped" >&2
fi
