#!/usr/bin/env bash
# Fails when a program that must stay below the window needs Qt's widget or GUI library:
# the tests of the core layers and the tools that run without a window.
set -euo pipefail
status=0
for binary in "$@"; do
  needed=$(readelf -d "$binary" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
  if grep -E '^libQt6(Widgets|Gui)\.' <<<"$needed"; then
    echo "FAIL: $(basename "$binary") needs a widget or GUI library" >&2
    status=1
  else
    echo "ok: $(basename "$binary")"
  fi
done
exit $status
