#!/usr/bin/env bash
# Builds the libFuzzer harnesses of tests/fuzz with clang (ASan and UBSan on
# every library; build dir build-fuzz/, or BUILD_DIR) and runs each one on a
# copy of its seed corpus. Fails on any finding (a crash, a sanitizer report,
# a failed check, a leak, a timeout); the input that found it is left in the
# run folder that the failure names.
#
# Two forms:
#   LW_FUZZ_RUNS=ci scripts/fuzz.sh  CI's form: a fixed count of runs per
#                                    harness (the table below, about 30 s
#                                    each on a busy 2-core machine) from the
#                                    seed LW_FUZZ_SEED (1): the same tree gives
#                                    the same runs and the same answer
#   LW_FUZZ_RUNS=N scripts/fuzz.sh   the same with N runs for every harness
#   scripts/fuzz.sh                  random exploration for LW_FUZZ_SECONDS
#                                    (30) each, a new seed every time
#   scripts/fuzz.sh line_reader      one harness (either form)
#   LW_FUZZ_SECONDS=600 LW_FUZZ_PARALLEL=1 scripts/fuzz.sh scripts
#
# LW_FUZZ_PARALLEL harnesses run at a time (default 2); LW_JOBS builds.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
build_dir=${BUILD_DIR:-$root/build-fuzz}
seconds=${LW_FUZZ_SECONDS:-30}
fixed_runs=${LW_FUZZ_RUNS:-}
seed=${LW_FUZZ_SEED:-1}
# CI's counts: the harnesses differ in speed by a factor of hundreds.
declare -A ci_runs=([table_text]=60000 [line_reader]=2000 [settings_files]=3000 [profile_files]=30000
  [feature_lists]=2000 [scripts]=400)
if [ -n "$fixed_runs" ]; then
  # A fixed count: the inputs depend on the seed and the corpus alone, and a
  # slow machine only takes longer (the time limit per input is generous).
  # Two of the fuzzer's sources depend on more than those and are off: the
  # corpus folder read again by the clock (-reload), and mutations that take
  # the operands of the program's comparisons, which hold heap addresses and
  # hashes that differ from run to run (-use_cmp, -use_memmem).
  how=(-seed="$seed" -timeout=300 -reload=0 -use_cmp=0 -use_memmem=0)
else
  how=(-max_total_time="$seconds" -timeout=20)
fi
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
  local h=$1 dir=$runs/$1 count=()
  if [ -n "$fixed_runs" ]; then
    local n=$fixed_runs
    [ "$n" = ci ] && n=${ci_runs[$h]:-1000}
    count=(-runs="$n")
  fi
  mkdir -p "$dir/corpus"
  # Copied one by one in name order, so that the corpus folder lists the same
  # way every time (the fuzzer reads its seeds in that order).
  local f
  for f in $(cd "$root/tests/fuzz/corpus/$h" && LC_ALL=C ls); do cp "$root/tests/fuzz/corpus/$h/$f" "$dir/corpus/"; done
  if (cd "$dir" && "$build_dir/tests/fuzz/fuzz_$h" "${how[@]}" "${count[@]}" -rss_limit_mb=2048 \
        -max_len=4096 -print_final_stats=1 corpus >"$dir/log.txt" 2>&1); then
    local done_line
    done_line=$(grep -aE '^#[0-9]+[[:space:]]+DONE' "$dir/log.txt" | tail -1 | awk '{print $3, $4, $5, $6}')
    echo "fuzz_$h: $(grep -aE '^stat::number_of_executed_units' "$dir/log.txt" | awk '{print $2}') runs${fixed_runs:+ (seed $seed)}, $done_line, no finding"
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
