#!/usr/bin/env bash
# Fails when a program that must stay below the window needs any Qt library: the tests of
# the core and of the POSIX platform, and the tools that run without a window.
set -euo pipefail
status=0
for binary in "$@"; do
  needed=$(readelf -d "$binary" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
  if grep -E '^libQt6' <<<"$needed"; then
    echo "FAIL: $(basename "$binary") needs Qt" >&2
    status=1
  else
    echo "ok: $(basename "$binary")"
  fi
done
exit $status
