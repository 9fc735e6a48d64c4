#!/usr/bin/env bash
# The tool's window under Wine on the fixture's Xvfb at a DPI, driven only through the X
# server (xdotool: keys, clicks, the context menu) and read back by the probe and from the
# screen (tesseract): the address field by every key route and a right-button focus, the
# tab order and the arrow keys, Enter while Send is disabled, the open error with its hint, the setup dialog storing
# on OK and on Cancel, and Ctrl+Q. Leaves pictures of the window and the dialog in SHOTS.
# Exits 77 (skipped) without xdotool or tesseract.
#   window_keys_test.sh FIXTURE RUN DPI EXE PROBE GRAB SHOTS
set -euo pipefail
fixture=$1 run=$2 dpi=$3 exe=$4 probe=$5 grab=$6 shots=$7
for tool in xdotool tesseract; do
  command -v $tool >/dev/null || { echo "no $tool (scripts/setup --windows installs it)"; exit 77; }
done
title='Orvane motor control software'
work=$(mktemp -d)
pid=""
cleanup() {
  if [ -n "$pid" ]; then
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  "$fixture" dpi "$run" 96
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "window_keys_test at $dpi dpi: $*" >&2
  [ -f "$work/controls" ] && { echo "--- the window's controls:" >&2; cat "$work/controls" >&2; }
  exit 1
}

eval "$("$fixture" env "$run")"
"$fixture" dpi "$run" "$dpi"
# The window keeps its settings in this file (none yet: no port is chosen).
settings=$work/settings.ini
"$fixture" run "$run" "$exe" "Z:$settings" >"$work/out" 2>&1 &
pid=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --name "^$title\$") || fail "the window did not show"
xdotool windowfocus --sync "$window"

source "$(dirname "$0")/window/drive-window.sh"

[ "$(focused)" = $address ] || fail "the address field does not have the focus at start"
expect_text $address 10 "at start"

# Typed: the selected 10 is replaced, a lower-case letter is taken in upper case, and what
# is no hexadecimal digit is refused.
xdotool type --delay 30 '1a'
expect_text $address 1A "typing 1a"
xdotool type --delay 30 'g z-'
xdotool type --delay 30 '0'
expect_text $address 1A0 "typing g, a space, z and - before 0"

# Pasted by Ctrl+V, Shift+Insert and the context menu's Paste into 12 with the caret after
# the 1: lower-case digits are taken and shown in upper case.
given_12() { # the field's text replaced by 12 from the keys, the caret after the 1
  xdotool key Home shift+End
  xdotool type --delay 30 '12'
  xdotool key Left
  expect_text $address 12 "$1: typing 12 over the whole text"
}
read -r x y < <(centre_of $address)
given_12 "before Ctrl+V"
clip ff
xdotool key ctrl+v
expect_text $address 1FF2 "Ctrl+V of ff into 12"
given_12 "before Shift+Insert"
xdotool key shift+Insert
expect_text $address 1FF2 "Shift+Insert of ff into 12"
given_12 "before the context menu's Paste"
clip 1f
xdotool mousemove "$x" "$y" click 3
sleep 0.5
xdotool key p
expect_text $address 11F2 "the context menu's Paste of 1f into 12"
xdotool key Home shift+End
xdotool type --delay 30 '1A0'
expect_text $address 1A0 "typing 1A0 over the whole text"

# Refused whole unless every character is a digit and the text fits.
clip fg
xdotool key ctrl+v
xdotool type 'B'
expect_text $address 1A0B "Ctrl+V of fg"
clip C
xdotool key ctrl+v
expect_text $address 1A0BC "Ctrl+V of C"
clip '1 2'
xdotool key shift+Insert
xdotool type '2'
expect_text $address 1A0BC2 "Shift+Insert of \"1 2\""
xdotool key BackSpace
clip "$(printf '0%.0s' $(seq 300))1F"
xdotool key ctrl+v
xdotool key shift+Insert
expect_text $address 1A0BC "a paste of 302 characters"
clip x
xdotool mousemove "$x" "$y" click 3
sleep 0.5
xdotool key p
clip D
xdotool mousemove "$x" "$y" click 3
sleep 0.5
xdotool key p
expect_text $address 1A0BCD "the context menu's Paste of x, then of D"
# A ninth digit would make a number over 32 bits.
xdotool type '000'
expect_text $address 1A0BCD00 "typing a ninth digit"
xdotool key BackSpace BackSpace
expect_text $address 1A0BCD "two backspaces"
# Ctrl+Z and Ctrl+A never reach the control: no undo to an earlier text, no select-all for
# the next digit to replace.
xdotool key ctrl+z
sleep 0.3
expect_text $address 1A0BCD "Ctrl+Z"
xdotool key ctrl+a
xdotool type '5'
expect_text $address 1A0BCD5 "Ctrl+A, then typing 5"
xdotool key BackSpace
expect_text $address 1A0BCD "a backspace"

# Tab: address, the checked command (arrows move and check), the value, then round again
# (Send is disabled until the port is open).
xdotool key Tab
[ "$(focused)" = 110 ] || fail "Tab from the address reached $(focused), not Parameter"
xdotool key Down
sleep 0.3
[ "$(focused)" = 111 ] || fail "Down reached $(focused), not Initialize motor"
line_of 111 | awk '$6 == 1 { found = 1 } END { exit !found }' || fail "Down did not check Initialize motor"
xdotool key Tab
[ "$(focused)" = $values ] || fail "Tab from the command reached $(focused), not the value"
xdotool key Tab
[ "$(focused)" = $address ] || fail "Tab from the value reached $(focused), not the address"
text_of $address | grep -qx 1A0BCD || fail "leaving the field changed its digits"
xdotool key shift+Tab shift+Tab
[ "$(focused)" = 111 ] || fail "Shift+Tab back reached $(focused), not the checked command"

# Enter does nothing while Send is disabled.
xdotool key Return
sleep 0.3
[ -z "$(text_of $status)" ] || fail "Enter with the port closed showed \"$(text_of $status)\""

# A right-button press giving the field the focus selects all (only a left-button press
# places the caret instead): the digit typed after the menu has closed replaces the text.
[ "$(focused)" != $address ] || fail "the address field has the focus before the right-button press"
xdotool mousemove "$x" "$y" click 3
sleep 0.5
xdotool key Escape
sleep 0.3
[ "$(focused)" = $address ] || fail "a right-button press on the address gave the focus to $(focused)"
xdotool type '7'
expect_text $address 7 "typing 7 after a right-button press gave the focus"

# Ctrl+O tries the port: nothing is stored, so no port is chosen. The status, read from
# the screen line by line, is the whole error; the hint says what to do.
xdotool key ctrl+o
expect_text $status "Error: Unable to open com port (win error code: 2)" "Ctrl+O with no port"
[ "$(text_of $hint)" != "" ] || fail "no hint under the error"
text_of $hint | tr '|' ' ' | grep -qx "No port is chosen: choose one in Port Settings." ||
  fail "the hint is \"$(text_of $hint)\""
expected="Error: Unable to open com port (win error code: 2)"
shown=$(status_on_screen)
[ "$shown" = "$expected" ] || fail "the screen shows the status as \"$shown\", not \"$expected\""

# A picture of the window in this state, to look at.
read -r wx wy ww wh < <(probe window "$title")
mkdir -p "$shots"
"$grab" "$wx" "$wy" "$ww" "$wh" 1 "$shots/window-$dpi-dpi-no-port.png"

# Ctrl+P: the setup dialog, with the system's ports. Cancel (Escape) stores the settings as
# they were, as OK does.
setup() { # opens the dialog by Ctrl+P and lists its controls
  xdotool windowfocus --sync "$window"
  xdotool key ctrl+p
  timeout 10 xdotool search --sync --onlyvisible --name '^Setup$' >/dev/null || fail "Ctrl+P showed no setup dialog"
  probe controls Setup >"$work/setup"
}
closed() { # WHAT: waits for the dialog to go
  for _ in $(seq 50); do
    xdotool search --onlyvisible --name '^Setup$' >/dev/null || return 0
    sleep 0.1
  done
  fail "$1 left the setup dialog open"
}
stored() { # KEY: the value the settings file holds
  tr -d '\r' <"$settings" 2>/dev/null | sed -n "s/^$1=//p"
}
# The window stores once the dialog has gone: the file is read until it holds the value.
expect_stored() { # KEY VALUE WHAT
  for _ in $(seq 50); do
    [ "$(stored "$1")" = "$2" ] && return 0
    sleep 0.1
  done
  fail "$3 stored $1 \"$(stored "$1")\", not $2"
}
[ ! -e "$settings" ] || fail "settings were stored before the dialog was used"
setup
grep -q ' Settings $' "$work/setup" || fail "the dialog has no Settings group"
read -r dx dy dw dh < <(probe window Setup)
"$grab" "$dx" "$dy" "$dw" "$dh" 1 "$shots/setup-$dpi-dpi.png"
xdotool key Escape
closed Escape
expect_stored BaudRate 9600 Cancel

# A port typed by name, the custom rate chosen from the keyboard (Home is "Custom", the rate
# field follows it), Enter for OK: stored as chosen.
setup
xdotool key ctrl+a
xdotool type --delay 30 'COM9'
xdotool key Tab Home Tab
xdotool type --delay 30 '250000'
xdotool key Return
closed "Enter on OK"
expect_stored Port COM9 OK
[ "$(stored BaudRate)" = Custom ] || fail "OK stored BaudRate \"$(stored BaudRate)\", not Custom"
grep -q '=250000' "$settings" || fail "OK did not store the custom rate 250000: $(tr -d '\r' <"$settings")"

# The stored port is not among the system's: the dialog keeps it, marked.
setup
grep -q '^201 ComboBox .* COM9 (not present)$' "$work/setup" || fail "the port box does not show COM9 as not present"
xdotool key Escape
closed Escape
expect_stored Port COM9 "Cancel of the marked port"

# Ctrl+O on that port: the error, and the hint for a port that is not there.
xdotool windowfocus --sync "$window"
xdotool key ctrl+o
expect_text $hint "No such port: the adapter is not plugged in, or another port is meant (Port Settings)." \
  "Ctrl+O on a port that is not there"

# Ctrl+Q closes the window and ends the program.
xdotool windowfocus --sync "$window"
xdotool key ctrl+q
ended || fail "Ctrl+Q did not end the program"
echo "at $dpi dpi: every key route, the tab order, the open errors and their hints, the dialog storing, Ctrl+Q"
