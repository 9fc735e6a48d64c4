#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks that a desktop finds the tool there.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null
status=0
for f in bin/orvane bin/orvane-node-sim share/applications/orvane.desktop \
         share/icons/hicolor/scalable/apps/orvane.svg; do
  [ -e "$prefix/$f" ] || { echo "not installed: $f"; status=1; }
done
for f in bin/orvane bin/orvane-node-sim; do
  [ -x "$prefix/$f" ] || { echo "not executable: $f"; status=1; }
done
desktop=$prefix/share/applications/orvane.desktop
grep -qx 'Name=Orvane motor control software' "$desktop" || { echo "desktop entry: wrong name"; status=1; }
grep -qx 'Categories=Utility;Electronics;' "$desktop" || { echo "desktop entry: wrong categories"; status=1; }
grep -qx 'Icon=orvane' "$desktop" || { echo "desktop entry: wrong icon"; status=1; }
[ $status -eq 0 ] && echo "installed: $(cd "$prefix" && find . -type f | sort | tr '\n' ' ')"
exit $status
