# Sourced by the Windows benchmarks: builds the benchmark program TARGET and
# runs bench/TARGET.exe under Wine with the given arguments, on a private
# Xvfb display when there is none. Sets build and winpath for the caller.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${PELLIO_BUILD_DIR:-$here/build}/win
winpath() { echo "Z:$1" | tr / '\\'; }

pellio_run_win_bench() {
  local target=$1
  shift
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64-x86_64.cmake" >/dev/null
  cmake --build "$build" --target "$target"

  . "$here/scripts/wine-env.sh"
  export WINEPREFIX=${PELLIO_WINEPREFIX:-$build/wineprefix}
  local started_xvfb=
  if [ -z "${DISPLAY:-}" ]; then
    pellio_start_xvfb
    started_xvfb=$PELLIO_XVFB_PID
  fi
  pellio_wine_prefix "$WINEPREFIX"
  "$PELLIO_WINE64" "$build/bench/$target.exe" "$@"
  [ -n "$started_xvfb" ] && kill "$started_xvfb" || true
}
