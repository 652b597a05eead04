#!/usr/bin/env bash
# Retakes the README's pictures of the main window and the settings dialog:
# tests/e2e/readme_pictures.cpp stages a working day's reminders under a
# faked clock in Wine's virtual desktop on a private Xvfb display, and the
# shots are copied into docs/. The main window is taken once more with
# Pellio under en_US.UTF-8, on the same day.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${PELLIO_BUILD_DIR:-$here/build}/win

"$here/scripts/install-deps.sh"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64-x86_64.cmake" >/dev/null
cmake --build "$build" --target readme_pictures

. "$here/scripts/wine-env.sh"
export WINEPREFIX=${PELLIO_WINEPREFIX:-$build/wineprefix}
work=$build/readme-pictures
cleanup() {
  "$PELLIO_WINESERVER" -k >/dev/null 2>&1 || true
  [ -n "${PELLIO_XVFB_PID:-}" ] && kill "$PELLIO_XVFB_PID" >/dev/null 2>&1 || true
}
trap cleanup EXIT
# Always a display of its own: the shots are of the whole screen.
pellio_start_xvfb
pellio_wine_prefix "$WINEPREFIX"
"$PELLIO_WINESERVER" -p
rm -rf "$work" "$work-en_US"
PELLIO_BIN_DIR=$build/bin PELLIO_E2E_DIR=$work "$PELLIO_WINE64" "$build/tests/readme_pictures.exe" </dev/null
PELLIO_BIN_DIR=$build/bin PELLIO_E2E_DIR=$work-en_US PELLIO_APP_LANG=en_US.UTF-8 \
  "$PELLIO_WINE64" "$build/tests/readme_pictures.exe" --gtest_filter=ReadmePictures.MainWindowOnAWorkingDay </dev/null
for shot in main-window options; do
  cp "$work/screenshots/$shot.png" "$here/docs/$shot.png"
  echo "docs/$shot.png"
done
cp "$work-en_US/screenshots/main-window.png" "$here/docs/main-window-en_US.png"
echo "docs/main-window-en_US.png"
