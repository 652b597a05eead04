#!/usr/bin/env bash
# Benchmark of the reminder list under Wine: one rebuild with the window
# visible and the start-up time of Pellio.exe beside the smallest one-window
# program, with 0, 100, 1,000 and 10,000 reminders, all in one run. Other
# counts can be given as arguments (scripts/bench-list.sh 0 1000).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${PELLIO_BUILD_DIR:-$here/build}/win

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64-x86_64.cmake" >/dev/null
cmake --build "$build" --target bench_list

. "$here/scripts/wine-env.sh"
export WINEPREFIX=${PELLIO_WINEPREFIX:-$build/wineprefix}
started_xvfb=
if [ -z "${DISPLAY:-}" ]; then
  pellio_start_xvfb
  started_xvfb=$PELLIO_XVFB_PID
fi
pellio_wine_prefix "$WINEPREFIX"
winpath() { echo "Z:$1" | tr / '\\'; }
mkdir -p "$build/bench/list-work"
"$PELLIO_WINE64" "$build/bench/bench_list.exe" "$(winpath "$build/bin")" "$(winpath "$build/bench/list-work")" "$@"
[ -n "$started_xvfb" ] && kill "$started_xvfb" || true
