#!/usr/bin/env bash
# Runs a Windows program under wine64; ctest uses it as the cross-compiling
# emulator. Fails, never skips, when Wine or the display is missing.
set -u
. "$(dirname "$0")/wine-env.sh"
[ -x "$PELLIO_WINE64" ] || { echo "wine-run: wine64 not found at $PELLIO_WINE64" >&2; exit 127; }
[ -n "${DISPLAY:-}" ] || { echo "wine-run: no DISPLAY (start Xvfb first: scripts/test.sh does)" >&2; exit 126; }
xdpyinfo >/dev/null 2>&1 || { echo "wine-run: display $DISPLAY does not answer" >&2; exit 126; }
[ -n "${PELLIO_WINEPREFIX:-}" ] || { echo "wine-run: PELLIO_WINEPREFIX is not set" >&2; exit 125; }
pellio_wine_prefix "$PELLIO_WINEPREFIX"
# Wine's own background processes (services, the desktop) inherit the output
# of the program that started them and would hold ctest's pipe open, so the
# program writes into a file that is shown once it has ended.
out=$(mktemp "${TMPDIR:-/tmp}/pellio-wine-run.XXXXXX")
"$PELLIO_WINE64" "$@" >"$out" 2>&1 </dev/null
status=$?
cat "$out"
rm -f "$out"
exit $status
