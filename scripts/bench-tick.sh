#!/usr/bin/env bash
# Benchmark of one scheduler tick (due test of every reminder and the today
# marks of the list) with 100, 1,000 and 10,000 reminders, and at 1,000 the
# desktop panel's step beside them, under Wine.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${PELLIO_BUILD_DIR:-$here/build}/win

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64-x86_64.cmake" >/dev/null
cmake --build "$build" --target bench_tick

. "$here/scripts/wine-env.sh"
export WINEPREFIX=${PELLIO_WINEPREFIX:-$build/wineprefix}
started_xvfb=
if [ -z "${DISPLAY:-}" ]; then
  pellio_start_xvfb
  started_xvfb=$PELLIO_XVFB_PID
fi
pellio_wine_prefix "$WINEPREFIX"
"$PELLIO_WINE64" "$build/bench/bench_tick.exe"
[ -n "$started_xvfb" ] && kill "$started_xvfb" || true
