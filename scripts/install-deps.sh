#!/usr/bin/env bash
# Installs what building and testing Pellio needs on Debian 12: the MinGW-w64
# cross compiler, Wine, Xvfb and the test tools, the ru_RU.UTF-8 and en_US.UTF-8
# locales and a deb-src entry so that TinyXML's patched source package can be
# fetched.
set -euo pipefail
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"

PACKAGES=(
  cmake ninja-build make g++ clang libclang-rt-14-dev dpkg-dev
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  wine64 libwine fonts-wine
  xvfb xdotool x11-utils imagemagick libfaketime
  sox lame locales
  libtinyxml-dev googletest libgtest-dev libexpat1-dev libxml2-utils python3
)

# A deb-src twin of every Debian source already configured.
SRC_FILE=/etc/apt/sources.list.d/pellio-deb-src.sources
need_update=0
if [ ! -f "$SRC_FILE" ]; then
  tmp=$(mktemp)
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    [ "$f" = "$SRC_FILE" ] && continue
    grep -q 'debian' "$f" || continue
    sed -n '/^Types:/,$p' "$f" | sed 's/^Types: deb$/Types: deb-src/' >>"$tmp"
    echo >>"$tmp"
  done
  if [ -f /etc/apt/sources.list ]; then
    grep -E '^deb [^ ]*debian' /etc/apt/sources.list | sed 's/^deb /deb-src /' \
      >/etc/apt/sources.list.d/pellio-deb-src.list.tmp || true
    if [ -s /etc/apt/sources.list.d/pellio-deb-src.list.tmp ]; then
      $SUDO mv /etc/apt/sources.list.d/pellio-deb-src.list.tmp /etc/apt/sources.list.d/pellio-deb-src.list
    else
      $SUDO rm -f /etc/apt/sources.list.d/pellio-deb-src.list.tmp
    fi
  fi
  if [ -s "$tmp" ]; then $SUDO install -m 644 "$tmp" "$SRC_FILE"; fi
  rm -f "$tmp"
  need_update=1
fi

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ] || [ $need_update -eq 1 ]; then
  $SUDO apt-get update -q
fi
if [ ${#missing[@]} -gt 0 ]; then
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# ru_RU.UTF-8 is the locale Pellio is built for; en_US.UTF-8 is the one its
# tests also run it under, as a system whose code page is not Russian.
# --keep-existing adds the missing locales without taking the others away.
for loc in ru_RU en_US; do
  if ! locale -a 2>/dev/null | grep -qi "^$loc\.utf-\?8\$"; then
    $SUDO sed -i "s/^# *\($loc.UTF-8 UTF-8\)/\1/" /etc/locale.gen
    grep -q "^$loc.UTF-8 UTF-8" /etc/locale.gen || echo "$loc.UTF-8 UTF-8" | $SUDO tee -a /etc/locale.gen >/dev/null
    $SUDO locale-gen --keep-existing
  fi
done
