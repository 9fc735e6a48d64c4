#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks that a desktop, a software store and
# man find the tool there, each showing the project's version.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null
status=0
fail() { echo "$*"; status=1; }

metainfo=share/metainfo/com.tarvelle.orvane.metainfo.xml
pages=(orvane orvane-send orvane-node-sim)
for f in bin/orvane bin/orvane-send bin/orvane-node-sim share/applications/orvane.desktop \
         share/icons/hicolor/scalable/apps/orvane.svg "$metainfo"; do
  [ -e "$prefix/$f" ] || fail "not installed: $f"
done
for page in "${pages[@]}"; do
  [ -e "$prefix/share/man/man1/$page.1" ] || fail "not installed: share/man/man1/$page.1"
done
for f in bin/orvane bin/orvane-send bin/orvane-node-sim; do
  [ -x "$prefix/$f" ] || fail "not executable: $f"
done

desktop=$prefix/share/applications/orvane.desktop
grep -qx 'Name=Orvane motor control software' "$desktop" || fail "desktop entry: wrong name"
grep -qx 'Categories=Utility;Electronics;' "$desktop" || fail "desktop entry: wrong categories"
grep -qx 'Icon=orvane' "$desktop" || fail "desktop entry: wrong icon"
grep -q '^GenericName=.' "$desktop" || fail "desktop entry: no GenericName"
grep -q '^Keywords=.*motor;.*serial;' "$desktop" || fail "desktop entry: no Keywords"

# The version the program reports is the one the man pages and the store show.
version=$("$prefix/bin/orvane-send" --version | sed -n 's/^orvane-send //p')
[ -n "$version" ] || fail "orvane-send --version: no version"
for page in "${pages[@]}"; do
  file=$prefix/share/man/man1/$page.1
  [ -e "$file" ] || continue
  grep -q "^\.TH .* \"orvane $version\"" "$file" || fail "$page.1: not version $version"
  if command -v man >/dev/null; then
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$file" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$page.1: $warnings"
  fi
done
if [ -e "$prefix/$metainfo" ]; then
  grep -q "<release version=\"$version\"" "$prefix/$metainfo" || fail "metainfo: not version $version"
  grep -q '<launchable type="desktop-id">orvane.desktop</launchable>' "$prefix/$metainfo" \
    || fail "metainfo: does not name the desktop entry"
  if command -v appstreamcli >/dev/null; then
    # Any remark counts, down to the pedantic ones: a clean file draws none.
    report=$(appstreamcli validate --no-net --pedantic --no-color "$prefix/$metainfo" 2>&1) \
      && ! grep -q '^[IWEP]: ' <<<"$report" || fail "metainfo: $report"
  else
    echo "appstreamcli is not installed: the metainfo file is not validated"
  fi
fi

[ $status -eq 0 ] && echo "installed: $(cd "$prefix" && find . -type f | sort | tr '\n' ' ')"
exit $status
