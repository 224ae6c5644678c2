#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test with CTest.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh"
default_dir="$root/build"
[ "${LW_SANITIZE:-0}" = "1" ] && default_dir="$root/build-asan"
build_dir=${BUILD_DIR:-$default_dir}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# A test that hangs fails after its time (LW_TEST_TIMEOUT seconds unless it
# sets its own) and the others go on.
ctest --test-dir "$build_dir" --output-on-failure --timeout "${LW_TEST_TIMEOUT:-900}" -j "${LW_JOBS:-$(nproc)}"
