#!/usr/bin/env bash
# Installs what is missing, builds, and runs the main job over a copy of the
# bundled examples. Results are written into build/examples-run/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh"
build_dir=${BUILD_DIR:-$root/build}
run_dir="$build_dir/examples-run"
rm -rf "$run_dir"
cp -r "$root/examples" "$run_dir"
export LEDGERWICK_HOME="$run_dir/.config"
cd "$run_dir"
status=0
"$build_dir/ledgerwick" /macro.load=job.lw_bat /macro.run /close || status=$?
if [ "$status" -ne 0 ]; then
  echo "The example job failed (exit status $status); see the messages above." >&2
fi
echo "Results are in $run_dir"
exit "$status"
