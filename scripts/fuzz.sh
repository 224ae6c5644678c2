#!/usr/bin/env bash
# Builds the libFuzzer harnesses of tests/fuzz with clang (ASan and UBSan on
# every library; build dir build-fuzz/, or BUILD_DIR) and runs each one for a
# fixed time on a copy of its seed corpus. Fails on any finding (a crash, a
# sanitizer report, a failed check, a leak, a timeout); the input that found
# it is left in the run folder that the failure names.
#
#   scripts/fuzz.sh                  every harness for LW_FUZZ_SECONDS (30) each
#   scripts/fuzz.sh line_reader      one harness
#   LW_FUZZ_SECONDS=600 LW_FUZZ_PARALLEL=1 scripts/fuzz.sh scripts
#
# LW_FUZZ_PARALLEL harnesses run at a time (default 2); LW_JOBS builds.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
build_dir=${BUILD_DIR:-$root/build-fuzz}
seconds=${LW_FUZZ_SECONDS:-30}
parallel=${LW_FUZZ_PARALLEL:-2}
jobs=${LW_JOBS:-$(nproc)}
all=(table_text line_reader settings_files profile_files feature_lists scripts)
harnesses=("$@")
[ ${#harnesses[@]} -eq 0 ] && harnesses=("${all[@]}")

if ! command -v clang++ >/dev/null; then
  echo "fuzz: clang++ is needed (Debian package clang)" >&2
  exit 1
fi
CC=clang CXX=clang++ cmake -S "$root" -B "$build_dir" -G Ninja -DLW_FUZZ=ON -DLW_WERROR=ON \
  -DLW_BUILD_TESTS=OFF -DLW_BUILD_BENCH=OFF -DLW_LINE_TABLES=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
targets=()
for h in "${harnesses[@]}"; do targets+=("fuzz_$h"); done
cmake --build "$build_dir" -j "$jobs" --target "${targets[@]}"

runs=$(mktemp -d "${TMPDIR:-/tmp}/lw-fuzz-runs-XXXXXX")
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=offscreen
run_one() {
  local h=$1 dir=$runs/$1
  mkdir -p "$dir/corpus"
  cp "$root/tests/fuzz/corpus/$h/"* "$dir/corpus/"
  if (cd "$dir" && "$build_dir/tests/fuzz/fuzz_$h" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
        -max_len=4096 -print_final_stats=1 corpus >"$dir/log.txt" 2>&1); then
    echo "fuzz_$h: $(grep -aE '^stat::number_of_executed_units' "$dir/log.txt" | awk '{print $2}') runs, no finding"
  else
    echo "fuzz_$h: FINDING (log and input in $dir):" >&2
    grep -aE 'ERROR|runtime error|check failed|SUMMARY|Test unit written' "$dir/log.txt" | head -20 >&2
    return 1
  fi
}
failed=0
pids=()
for h in "${harnesses[@]}"; do
  run_one "$h" &
  pids+=($!)
  if [ ${#pids[@]} -ge "$parallel" ]; then
    wait "${pids[0]}" || failed=1
    pids=("${pids[@]:1}")
  fi
done
for p in "${pids[@]}"; do wait "$p" || failed=1; done
[ $failed -eq 0 ] && rm -rf "$runs"
exit $failed
