#!/usr/bin/env bash
# Unpacks Debian's patched TinyXML 2.6.2 source package into the given folder
# (inside the build tree; it is never committed).
set -euo pipefail
dest=$1
[ -f "$dest/tinyxml-2.6.2/tinyxml.cpp" ] && exit 0
mkdir -p "$dest"
cd "$dest"
apt-get source -q tinyxml >/dev/null 2>&1 || apt-get source tinyxml
[ -f tinyxml-2.6.2/tinyxml.cpp ] || { echo "TinyXML source package not found" >&2; exit 1; }
