#!/usr/bin/env bash
# A Win32 window under Wine on the fixture's Xvfb at a given DPI: found by its title, typed
# into through the X server (xdotool), and its text read back from the screen (tesseract)
# and from the program itself. Exits 77 (skipped) without xdotool or tesseract.
#   window_key_test.sh FIXTURE RUN DPI KEY_WINDOW_EXE X_GRAB
set -euo pipefail
fixture=$1 run=$2 dpi=$3 exe=$4 grab=$5
for tool in xdotool tesseract; do
  command -v $tool >/dev/null || { echo "no $tool (scripts/setup --windows installs it)"; exit 77; }
done

work=$(mktemp -d)
pid=""
cleanup() {
  if [ -n "$pid" ]; then
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  "$fixture" dpi "$run" 96 # as the fixture started, for the tests after this one
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "window_key_test: $*" >&2
  echo "--- the program's output:" >&2
  cat "$work/out" "$work/err" >&2
  exit 1
}

eval "$("$fixture" env "$run")"
"$fixture" dpi "$run" "$dpi"
"$fixture" run "$run" "$exe" >"$work/out" 2>"$work/err" &
pid=$!
for _ in $(seq 400); do
  grep -q '^field ' "$work/out" && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.05
done
read -r _ x y width height _ shown_dpi _ screen_width screen_height < <(grep '^field ' "$work/out" | tr -d '\r') ||
  fail "the window did not show"
[ "$shown_dpi" = "$dpi" ] || fail "the program was given $shown_dpi dpi, not $dpi"
# The fixture's Xvfb, which the wineserver must have seen from its start.
[ "${screen_width}x$screen_height" = "$ORVANE_WINE_SCREEN" ] ||
  fail "the program sees a ${screen_width}x$screen_height screen, not the fixture's $ORVANE_WINE_SCREEN"

window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Wine kit key check$') ||
  fail "no X window has the program's title"
xdotool windowfocus --sync "$window"
typed="Port opened well"
xdotool type --delay 20 "$typed"

# The field is read three times enlarged: OCR takes 9 pt text at 96 dpi poorly as it is.
read_back=""
for _ in $(seq 20); do
  "$grab" "$x" "$y" "$width" "$height" 3 "$work/field.pgm"
  read_back=$(tesseract "$work/field.pgm" - --psm 7 2>/dev/null | sed '/^\s*$/d')
  [ "$read_back" = "$typed" ] && break
  sleep 0.1 # the last keys may not be drawn yet
done
[ "$read_back" = "$typed" ] || fail "the screen shows \"$read_back\", not \"$typed\""

xdotool key Escape
for _ in $(seq 200); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.05
done
kill -0 "$pid" 2>/dev/null && fail "Escape did not close the window"
wait "$pid" || fail "the program failed"
pid=""
tr -d "\r" <"$work/out" | grep -qx "text $typed" || fail "the program got other keys"
echo "at $dpi dpi: typed, shown and read back \"$typed\""
