#!/usr/bin/env bash
# A desktop for the tests that need an X server and a window manager: Xvfb
# on a free display with openbox on it.
#   desktop.sh start DIR   starts both; DIR/display holds ":N" once openbox
#                          manages the screen; fails when either cannot start
#   desktop.sh stop DIR    stops what start started
#   desktop.sh run CMD...  starts a desktop, runs CMD with DISPLAY set, stops it
# One desktop per DIR at a time: DIR/lock is held by the desktop's Xvfb and
# openbox while they run, and a second start on DIR (another test run in the
# same build folder) waits until the first desktop has stopped; two runs on
# one desktop would take each other's focus and menus, and the first one's
# stop would end the second one's desktop.
set -euo pipefail

start() {
  local dir=$1 fifo n i
  mkdir -p "$dir"
  # Started again by the run that started it (ctest --repeat repeats the
  # fixture's start too): the desktop it has is the one to use.
  if [ "$(cat "$dir/owner" 2>/dev/null)" = "$PPID" ] && [ -f "$dir/display" ] &&
    DISPLAY=$(cat "$dir/display") xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; then
    echo "desktop: Xvfb and openbox on $(cat "$dir/display"), as started before"
    return 0
  fi
  # One left by a run that has ended without stopping it goes first.
  if [ -f "$dir/owner" ] && ! kill -0 "$(cat "$dir/owner")" 2>/dev/null; then
    stop "$dir"
  fi
  exec 9>>"$dir/lock"
  if ! flock -w "${LW_DESKTOP_WAIT:-1200}" 9; then
    echo "desktop: another run's desktop on $dir did not stop" >&2
    return 1
  fi
  rm -f "$dir/display" "$dir/pids" "$dir/owner"
  command -v Xvfb >/dev/null || { echo "desktop: Xvfb is not installed (scripts/deps.sh)" >&2; return 1; }
  command -v openbox >/dev/null || { echo "desktop: openbox is not installed (scripts/deps.sh)" >&2; return 1; }
  # Xvfb picks a free display and writes its number once it accepts clients.
  fifo="$dir/displayfd"
  rm -f "$fifo"
  mkfifo "$fifo"
  setsid Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$fifo" \
    </dev/null >"$dir/xvfb.log" 2>&1 &
  echo $! >"$dir/pids"
  n=$(timeout 20 head -n 1 "$fifo" || true)
  rm -f "$fifo"
  if ! [[ "$n" =~ ^[0-9]+$ ]]; then
    echo "desktop: Xvfb did not start:" >&2
    cat "$dir/xvfb.log" >&2
    stop "$dir"
    return 1
  fi
  DISPLAY=":$n" setsid openbox --sm-disable </dev/null >"$dir/openbox.log" 2>&1 &
  echo $! >>"$dir/pids"
  # openbox manages the screen once the root window names it.
  for ((i = 0; i < 200; i++)); do
    if DISPLAY=":$n" xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; then
      echo "$PPID" >"$dir/owner"
      echo ":$n" >"$dir/display"
      echo "desktop: Xvfb and openbox on :$n"
      return 0
    fi
    sleep 0.05
  done
  echo "desktop: openbox did not start on :$n:" >&2
  cat "$dir/openbox.log" >&2
  stop "$dir"
  return 1
}

stop() {
  local dir=$1 pid pids
  [ -f "$dir/pids" ] || return 0
  # openbox first, then the server. The files go before them: once both
  # have ended, the next start on DIR may write its own.
  pids=$(tac "$dir/pids")
  rm -f "$dir/pids" "$dir/display" "$dir/owner"
  for pid in $pids; do
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
    kill -9 "$pid" 2>/dev/null || true
  done
}

case "${1:-}" in
  start) start "${2:?desktop.sh start DIR}" ;;
  stop) stop "${2:?desktop.sh stop DIR}" ;;
  run)
    shift
    dir=$(mktemp -d)
    trap 'stop "$dir"; rm -rf "$dir"' EXIT
    start "$dir"
    DISPLAY=$(cat "$dir/display") "$@"
    ;;
  *) echo "usage: desktop.sh start DIR | stop DIR | run CMD..." >&2; exit 2 ;;
esac
