#!/usr/bin/env bash
# Writes a PNG of every page of the main window and of the dialogs, as the
# screen shows them, into a folder (default build/screenshots/). Needs no X
# server: the pictures are taken on Qt's offscreen platform by the screen
# tests.
#
#   scripts/screenshots.sh [FOLDER]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/build/screenshots}
"$root/scripts/build.sh" >/dev/null
mkdir -p "$out"
out=$(cd "$out" && pwd)
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
LEDGERWICK_HOME="$home" LW_SCREENSHOT_DIR="$out" QT_QPA_PLATFORM=offscreen \
  "${BUILD_DIR:-$root/build}/tests/test_qt" --gtest_filter='ScreenTest.PicturesOfEveryPageAndDialog' >/dev/null
ls "$out"/*.png | wc -l | xargs echo "pictures written to $out:"
