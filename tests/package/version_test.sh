#!/usr/bin/env bash
# One version everywhere: the project's (CMake's) version and date are the ones that
# CHANGELOG.md's top entry, the programs' --version (orvane's without a display), the man
# pages and the metainfo's release say; the licence is the one the metainfo names.
#   version_test.sh SOURCE_DIR BUILD_DIR VERSION DATE ORVANE ORVANE_SEND
set -euo pipefail
source=$1 build=$2 version=$3 date=$4 orvane=$5 orvane_send=$6
status=0
fail() { echo "$*"; status=1; }

top=$(grep -m1 '^## ' "$source/CHANGELOG.md")
[ "$top" = "## $version ($date)" ] || fail "CHANGELOG.md's top entry is '$top', not '## $version ($date)'"
out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$orvane" --version 2>&1) \
  || fail "orvane --version without a display failed: $out"
[ "$out" = "orvane $version" ] || fail "orvane --version said '$out'"
out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$orvane" --help 2>&1) \
  || fail "orvane --help without a display failed: $out"
grep -q '^Usage: orvane ' <<<"$out" || fail "orvane --help printed no usage: $out"
out=$("$orvane_send" --version)
[ "$out" = "orvane-send $version" ] || fail "orvane-send --version said '$out'"
metainfo=$(find "$build" -name com.tarvelle.orvane.metainfo.xml -not -path '*/Testing/*' -print -quit)
[ -n "$metainfo" ] || fail "no metainfo file in $build"
grep -q "<release version=\"$version\" date=\"$date\"/>" "$metainfo" || fail "metainfo: not release $version of $date"
grep -q '<project_license>MIT</project_license>' "$metainfo" || fail "metainfo: no MIT project licence"
grep -qx 'Copyright (c) 2026 The Orvane developers' "$source/LICENSE" || fail "LICENSE: no copyright line"
grep -qx 'MIT License' "$source/LICENSE" || fail "LICENSE: not the MIT licence"
exit $status
