#!/usr/bin/env bash
# Writes a PNG of every page of the main window, of the dialogs and of every
# other window the program makes (the viewers filled with a small table, as
# the Data view hands it over), as the screen shows them; besides, the scatter
# plot after a volume compensation, the spot-group dialogs in each mode, a
# rectangle and a band being dragged and the normalisation line under the
# plot. Needs no X server: the pictures are taken on Qt's offscreen platform
# by the screen tests.
#
#   scripts/screenshots.sh [FOLDER]
#
# With BUILD_DIR set, that build's test_qt takes the pictures and nothing is
# built; the default folder is then BUILD_DIR/screenshots. Without it, the
# project is built into build/ first and the default folder is
# build/screenshots.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ -n "${BUILD_DIR:-}" ]; then
  build=$(cd "$BUILD_DIR" && pwd)
else
  build=$root/build
  "$root/scripts/build.sh" >/dev/null
fi
program=$build/tests/test_qt
if [ ! -x "$program" ]; then
  echo "no test_qt in $build/tests: build the project first" >&2
  exit 1
fi
out=${1:-$build/screenshots}
mkdir -p "$out"
out=$(cd "$out" && pwd)
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
status=0
LEDGERWICK_HOME="$home" LW_SCREENSHOT_DIR="$out" QT_QPA_PLATFORM=offscreen \
  "$program" --gtest_filter='ScreenTest.PicturesOfEveryPageAndDialog:ScreenCheck.*:TableToolsScreen.TheDemoMenuOpensAtTheMouseAndEveryResultIsReadable:Axes/ScatMouseScreenTest.TheDragIsDrawnWhileTheButtonIsHeld/log:ViewScatScreenTest.TheNormalisationLineAndTheXTitleStandApartOnScreen' >"$home/log.txt" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
  # The pictures are written all the same; what the screen check found is shown.
  grep -E 'Failure|fails|known failure' -A3 "$home/log.txt" >&2 || true
  echo "the screen check failed (see above); the pictures are written all the same" >&2
fi
ls "$out"/*.png | wc -l | xargs echo "pictures written to $out:"
