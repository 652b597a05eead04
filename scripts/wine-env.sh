# Sourced by the scripts that run Windows programs: the Wine environment
# Pellio is built and tested with (64-bit prefix, code page 1251, no Mono/Gecko).
PELLIO_WINE64=${PELLIO_WINE64:-/usr/lib/wine/wine64}
PELLIO_WINESERVER=${PELLIO_WINESERVER:-$(dirname "$PELLIO_WINE64")/wineserver}
export PELLIO_WINE64 PELLIO_WINESERVER
export WINEARCH=win64
export WINEDEBUG=-all
# PELLIO_DLLOVERRIDES adds overrides of a run's own (a test without sound
# drivers, say).
export WINEDLLOVERRIDES="mscoree,mshtml=${PELLIO_DLLOVERRIDES:+;$PELLIO_DLLOVERRIDES}"
export LANG=ru_RU.UTF-8
export LC_ALL=ru_RU.UTF-8
unset TZ

# Says why the set-up stopped, on both streams, since a CI log may keep only
# one of them.
pellio_say_both() {
  printf '%s\n' "$@"
  printf '%s\n' "$@" >&2
}
# With the free space where the prefix goes: a prefix that failed is gone by
# then, so of the nearest folder that is there.
pellio_setup_failed() {
  local at=${WINEPREFIX:-.}
  while [ ! -e "$at" ] && [ "$at" != "$(dirname "$at")" ]; do at=$(dirname "$at"); done
  pellio_say_both "Wine set-up failed: $*" "$(df -h "$at" 2>/dev/null || true)"
  return 1
}

# Makes a new prefix with the virtual desktop setting; its steps' output goes
# to setup.log in the prefix.
pellio_make_prefix() {
  local prefix=$1 log=$1/setup.log
  mkdir -p "$prefix" && : >"$log" || return 1
  # wineboot reports harmless failures of its own; the registry steps show
  # whether the prefix is usable.
  "$PELLIO_WINE64" wineboot -i >>"$log" 2>&1 || true
  "$PELLIO_WINE64" reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Pellio /f >>"$log" 2>&1 &&
    "$PELLIO_WINE64" reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Pellio /d 1280x760 /f >>"$log" 2>&1 &&
    "$PELLIO_WINESERVER" -w >>"$log" 2>&1
}

# Creates the prefix once and makes every program run in a virtual desktop
# with a taskbar and notification area; gives it the caption buttons' font.
# A prefix whose making fails is shown, thrown away and made once more.
pellio_wine_prefix() {
  local prefix=$1 attempt
  export WINEPREFIX=$prefix
  for attempt in 1 2; do
    [ -f "$prefix/.pellio-ready" ] && break
    if pellio_make_prefix "$prefix"; then
      touch "$prefix/.pellio-ready"
      break
    fi
    pellio_say_both "Making the Wine prefix $prefix failed (attempt $attempt):" \
      "$(tail -n 40 "$prefix/setup.log" 2>/dev/null)"
    "$PELLIO_WINESERVER" -k >/dev/null 2>&1 || true
    rm -rf "$prefix"
  done
  [ -f "$prefix/.pellio-ready" ] || pellio_setup_failed "no usable Wine prefix at $prefix" || return 1
  # Wine draws the caption buttons with Marlett. This Wine build does not
  # look for its own fonts where fonts-wine puts them, so without a copy in
  # the prefix the buttons show the letters "0 1 r".
  local fonts=$prefix/drive_c/windows/Fonts
  if [ ! -f "$fonts/marlett.ttf" ] && [ -f /usr/share/wine/fonts/marlett.ttf ]; then
    mkdir -p "$fonts" && cp /usr/share/wine/fonts/marlett.ttf "$fonts/" ||
      pellio_setup_failed "cannot copy marlett.ttf into $fonts" || return 1
  fi
}

# Starts Xvfb on the first free display number from 90 on; sets DISPLAY and
# PELLIO_XVFB_PID. A server that dies at start (a display taken without a
# lock file, say) makes it try the next number; a slow start on a loaded
# machine is given 30 seconds.
pellio_start_xvfb() {
  local n=90 tries i log
  log=$(mktemp)
  for tries in 1 2 3 4 5; do
    while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
    Xvfb ":$n" -screen 0 1280x800x24 -nolisten tcp >"$log" 2>&1 &
    PELLIO_XVFB_PID=$!
    export DISPLAY=":$n"
    for i in $(seq 300); do
      if ! kill -0 "$PELLIO_XVFB_PID" 2>/dev/null; then break; fi
      if xdpyinfo >/dev/null 2>&1; then rm -f "$log"; return 0; fi
      sleep 0.1
    done
    kill "$PELLIO_XVFB_PID" 2>/dev/null || true
    pellio_say_both "Xvfb did not start on $DISPLAY:" "$(tail -n 20 "$log")"
    n=$((n + 1))
  done
  rm -f "$log"
  pellio_setup_failed "no Xvfb display could be started"
}
