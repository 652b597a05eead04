#!/usr/bin/env bash
# Builds Pellio and every test (native and Windows) and runs them all:
# native tests directly, Windows tests under Wine on a private Xvfb display.
set -eEuo pipefail
# A step that stops the run names itself on both streams.
trap 'echo "scripts/test.sh: line $LINENO: \"$BASH_COMMAND\" failed"; echo "scripts/test.sh: line $LINENO: \"$BASH_COMMAND\" failed" >&2' ERR
here=$(cd "$(dirname "$0")/.." && pwd)
build=${PELLIO_BUILD_DIR:-$here/build}
jobs=$(nproc)

"$here/scripts/install-deps.sh"

cmake -S "$here" -B "$build/native" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build/native" -j "$jobs"
cmake -S "$here" -B "$build/win" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64-x86_64.cmake" >/dev/null
cmake --build "$build/win" -j "$jobs"

. "$here/scripts/wine-env.sh"
export PELLIO_WINEPREFIX="$build/win/wineprefix"
cleanup() {
  WINEPREFIX="$PELLIO_WINEPREFIX" "$PELLIO_WINESERVER" -k >/dev/null 2>&1 || true
  [ -n "${PELLIO_XVFB_PID:-}" ] && kill "$PELLIO_XVFB_PID" >/dev/null 2>&1 || true
}
trap cleanup EXIT
pellio_start_xvfb
pellio_wine_prefix "$PELLIO_WINEPREFIX"
# One wineserver for the whole run keeps each program start short.
"$PELLIO_WINESERVER" -p

status=0
echo "== native tests"
ctest --test-dir "$build/native" --output-on-failure -j "$jobs" || status=1
echo "== Windows tests (under Wine, DISPLAY=$DISPLAY)"
ctest --test-dir "$build/win" --output-on-failure || status=1
exit $status
