# Sourced by the scripts that run Windows programs: the Wine environment
# Pellio is built and tested with (64-bit prefix, code page 1251, no Mono/Gecko).
PELLIO_WINE64=${PELLIO_WINE64:-/usr/lib/wine/wine64}
PELLIO_WINESERVER=${PELLIO_WINESERVER:-$(dirname "$PELLIO_WINE64")/wineserver}
export PELLIO_WINE64 PELLIO_WINESERVER
export WINEARCH=win64
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export LANG=ru_RU.UTF-8
export LC_ALL=ru_RU.UTF-8
unset TZ

# Creates the prefix once and makes every program run in a virtual desktop
# with a taskbar and notification area; gives it the caption buttons' font.
pellio_wine_prefix() {
  local prefix=$1
  export WINEPREFIX=$prefix
  if [ ! -f "$prefix/.pellio-ready" ]; then
    mkdir -p "$prefix"
    "$PELLIO_WINE64" wineboot -i >/dev/null 2>&1 || true
    "$PELLIO_WINE64" reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Pellio /f >/dev/null 2>&1
    "$PELLIO_WINE64" reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Pellio /d 1280x760 /f >/dev/null 2>&1
    "$PELLIO_WINESERVER" -w
    touch "$prefix/.pellio-ready"
  fi
  # Wine draws the caption buttons with Marlett. This Wine build does not
  # look for its own fonts where fonts-wine puts them, so without a copy in
  # the prefix the buttons show the letters "0 1 r".
  local fonts=$prefix/drive_c/windows/Fonts
  if [ ! -f "$fonts/marlett.ttf" ] && [ -f /usr/share/wine/fonts/marlett.ttf ]; then
    mkdir -p "$fonts"
    cp /usr/share/wine/fonts/marlett.ttf "$fonts/"
  fi
}

# Starts Xvfb on the first free display number from 90 on; sets DISPLAY and
# PELLIO_XVFB_PID.
pellio_start_xvfb() {
  local n=90
  while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
  Xvfb ":$n" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
  PELLIO_XVFB_PID=$!
  export DISPLAY=":$n"
  local i
  for i in $(seq 50); do
    xdpyinfo >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "Xvfb did not start on $DISPLAY" >&2
  return 1
}
