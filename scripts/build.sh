#!/usr/bin/env bash
# Configures and builds the project into BUILD_DIR (default build/).
# LW_SANITIZE=1 builds with AddressSanitizer and UBSan (default build-asan/).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
sanitize=OFF
default_dir="$root/build"
if [ "${LW_SANITIZE:-0}" = "1" ]; then
  sanitize=ON
  default_dir="$root/build-asan"
fi
build_dir=${BUILD_DIR:-$default_dir}
jobs=${LW_JOBS:-$(nproc)}
cmake -S "$root" -B "$build_dir" -G Ninja -DLW_SANITIZE=$sanitize -DLW_WERROR=ON -DLW_BUILD_BENCH=${LW_BUILD_BENCH:-1} -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build_dir" -j "$jobs"
