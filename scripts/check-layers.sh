#!/usr/bin/env bash
# Checks that every source file includes only the project headers its layer
# may use (ARCHITECTURE.md). Each quoted include is mapped to the layer of the
# file it names; a forbidden one is reported with the file, the line and the
# include.
#
#   scripts/check-layers.sh            # fails on forbidden includes, except in
#                                      # table/ and engines/, which are reported
#   scripts/check-layers.sh --strict   # fails on every forbidden include
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

strict=0
case "${1:-}" in
  --strict) strict=1 ;;
  "") ;;
  *) echo "usage: $0 [--strict]" >&2; exit 2 ;;
esac

# The layer of a project file, by its path from the root ("" for tests,
# benchmarks and other files that may include anything; "?" for a source
# folder without a rule).
layer_of() {
  case "$1" in
    toolkit/core/*) echo core ;;
    toolkit/net/*) echo net ;;
    toolkit/windows/*) echo windows ;;
    toolkit/canvas/*) echo canvas ;;
    toolkit/chart/*) echo chart ;;
    toolkit/qt/*) echo qt ;;
    numeric/*) echo numeric ;;
    table/*) echo table ;;
    engines/compute/*) echo engines/compute ;;
    engines/batch/*) echo engines/batch ;;
    services/* | viewers/* | profileviewer/* | root/*) echo "${1%%/*}" ;;
    pages/app/* | pages/compute/* | pages/batch/*) p=${1#pages/}; echo "${p%%/*}" ;;
    tests/* | bench/* | examples/*) echo "" ;;
    *) echo "?" ;;
  esac
}

# What each layer may include, lowest first.
declare -A allowed=(
  [core]="core"
  [net]="net core"
  [numeric]="numeric core"
  [table]="table numeric core"
  [engines/compute]="engines/compute table numeric core"
  [engines/batch]="engines/batch engines/compute table numeric core"
  [windows]="windows core"
  [canvas]="canvas windows core"
  [chart]="chart canvas windows core"
  [qt]="qt canvas windows core"
  [services]="services canvas windows numeric core"
  [viewers]="viewers services canvas windows numeric core"
  [profileviewer]="profileviewer table services chart canvas windows numeric core"
  [app]="app table services canvas windows net numeric core"
  [compute]="compute engines/compute app table services canvas windows numeric core"
  [batch]="batch engines/batch compute engines/compute app table services canvas windows numeric core"
  [root]="*"
)

# How the layers are named in messages.
describe() {
  case "$1" in
    core) echo "toolkit/core" ;;
    windows | canvas | chart | net) echo "toolkit/$1" ;;
    qt) echo "toolkit/qt (the screen)" ;;
    app | compute | batch) echo "pages/$1" ;;
    "?") echo "a folder without a layer rule" ;;
    *) echo "$1" ;;
  esac
}
describe_list() {
  local out="" l
  for l in $1; do out+="${out:+, }$(describe "$l")"; done
  echo "$out"
}

failures=0
pending=0
while IFS= read -r hit; do
  file=${hit%%:*}
  rest=${hit#*:}
  line=${rest%%:*}
  text=${rest#*:}
  inc=${text#*\"}
  inc=${inc%%\"*}
  from=$(layer_of "$file")
  [ -z "$from" ] && continue
  [ "$from" = "?" ] && continue  # reported once below
  [ "${allowed[$from]}" = "*" ] && continue
  # A name without a folder is beside the including file.
  target=$inc
  [[ "$target" != */* ]] && target="$(dirname "$file")/$inc"
  if [ ! -e "$target" ]; then
    echo "$file:$line: includes \"$inc\", which is not a file of the project" >&2
    failures=$((failures + 1))
    continue
  fi
  to=$(layer_of "$target")
  ok=0
  for a in ${allowed[$from]}; do
    [ "$a" = "$to" ] && ok=1 && break
  done
  [ $ok = 1 ] && continue
  msg="$file:$line: includes \"$inc\" ($(describe "${to:-tests}")); $(describe "$from") may include only $(describe_list "${allowed[$from]}")"
  if [ $strict = 0 ] && { [ "$from" = table ] || [[ "$from" == engines/* ]]; }; then
    echo "pending: $msg" >&2
    pending=$((pending + 1))
  else
    echo "$msg" >&2
    failures=$((failures + 1))
  fi
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' \
           --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.cc' \
           toolkit numeric table engines services viewers profileviewer pages root 2>/dev/null | sort)

# Qt belongs to the screen alone: no other source file includes a Qt header.
while IFS= read -r hit; do
  echo "$hit: includes Qt; only toolkit/qt may" >&2
  failures=$((failures + 1))
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<Q[A-Za-z]*(/|>)' \
           --include='*.h' --include='*.cpp' \
           toolkit numeric table engines services viewers profileviewer pages root 2>/dev/null |
         grep -v '^toolkit/qt/' | sort)

# Source files in folders without a rule (a new folder must get one).
while IFS= read -r file; do
  if [ "$(layer_of "$file")" = "?" ]; then
    echo "$file: its folder has no layer rule; add it to scripts/check-layers.sh and ARCHITECTURE.md" >&2
    failures=$((failures + 1))
  fi
done < <(find engines toolkit pages -type f \( -name '*.h' -o -name '*.cpp' \) 2>/dev/null | sort)

if [ $pending -gt 0 ]; then
  echo "check-layers: $pending include(s) in table/ and engines/ still to move out (failures with --strict)" >&2
fi
if [ $failures -gt 0 ]; then
  echo "check-layers: $failures forbidden include(s)" >&2
  exit 1
fi
if [ $pending -gt 0 ]; then
  echo "check-layers: every include outside table/ and engines/ is allowed by its layer"
else
  echo "check-layers: every include is allowed by its layer"
fi
