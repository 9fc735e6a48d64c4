#!/usr/bin/env bash
# orvane.exe under Wine on the fixture's Xvfb, on a COM port whose far end is the simulated
# node, driven only through the X server (xdotool): Port Settings stored in the prefix's
# registry (reg query), Ctrl+O, a command sent by Enter and checked at the node, then, with
# software flow control and the node holding the line (XOFF), five presses of Enter cost
# one write timeout and the timeout's status is read whole from the screen; Ctrl+O closes
# and Ctrl+Q ends. Leaves a picture of the open window in SHOTS. Exits 77 (skipped) without
# xdotool or tesseract.
#   window_port_test.sh FIXTURE RUN DPI EXE PROBE GRAB NODE_SIM SHOTS
set -euo pipefail
fixture=$1 run=$2 dpi=$3 exe=$4 probe=$5 grab=$6 node_sim=$7 shots=$8
for tool in xdotool tesseract; do
  command -v $tool >/dev/null || { echo "no $tool (scripts/setup --windows installs it)"; exit 77; }
done
title='Orvane motor control software'
key='HKCU\Software\Tarvelle\Orvane'
work=$(mktemp -d)
pid="" node=""
cleanup() {
  for p in $pid $node; do
    kill "$p" 2>/dev/null || true
    wait "$p" 2>/dev/null || true
  done
  "$fixture" run "$run" reg delete "$key" /f >/dev/null 2>&1 || true
  "$fixture" dpi "$run" 96
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "window_port_test at $dpi dpi: $*" >&2
  [ -f "$work/controls" ] && { echo "--- the window's controls:" >&2; cat "$work/controls" >&2; }
  echo "--- what the node reported:" >&2
  cat "$work/node.log" "$work/node.err" >&2
  exit 1
}
source "$(dirname "$0")/window/drive-window.sh"
eval "$("$fixture" env "$run")"
"$fixture" dpi "$run" "$dpi"

# The node answers each command with XOFF, so the line is held after the first.
"$node_sim" --keep-open --reply '\x13' >"$work/node.log" 2>"$work/node.err" &
node=$!
for _ in $(seq 200); do
  [ -s "$work/node.log" ] && break
  sleep 0.05
done
pty=$(head -n 1 "$work/node.log")
[[ "$pty" == /dev/pts/* ]] || fail "the node did not start"
received() { grep -c '^node 10: ' "$work/node.log" || true; }

"$fixture" run "$run" --com COM41="$pty" "$exe" >"$work/out" 2>&1 &
pid=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --name "^$title\$") || fail "the window did not show"
xdotool windowfocus --sync "$window"
expect_text $address 10 "at start"

# Port Settings: the port typed, then Tab to the last list, flow control, and Software.
xdotool key ctrl+p
timeout 10 xdotool search --sync --onlyvisible --name '^Setup$' >/dev/null || fail "Ctrl+P showed no setup dialog"
xdotool key ctrl+a
xdotool type --delay 30 'COM41'
xdotool key Tab Tab Tab Tab Tab Home Down Return
for _ in $(seq 50); do
  xdotool search --onlyvisible --name '^Setup$' >/dev/null || break
  sleep 0.1
done
# The window stores once the dialog has gone.
for _ in $(seq 50); do
  "$fixture" run "$run" reg query "$key\\ComPort" 2>/dev/null | tr -d '\r' >"$work/registry" || true
  grep -Eq '^ +Port +REG_SZ +COM41$' "$work/registry" && break
  sleep 0.1
done
for value in 'Port +REG_SZ +COM41' 'FlowControl +REG_SZ +Software' 'BaudRate +REG_SZ +9600'; do
  grep -Eq "^ +$value\$" "$work/registry" || fail "the registry lacks $value: $(cat "$work/registry")"
done

# Ctrl+O opens it; the connection part names the port and its line.
xdotool windowfocus --sync "$window"
xdotool key ctrl+o
expect_text $status "Port opened well" "Ctrl+O"
expect_text $connection "COM41 · 9600 8N1 XON/XOFF" "the connection part"

# Enter from the value box sends the command to node 10.
xdotool key Tab Tab
[ "$(focused)" = $values ] || fail "Tab Tab from the address reached $(focused), not the value"
xdotool key ctrl+a
xdotool type --delay 30 '200'
xdotool key Return
expect_text $status "Command sent" "Enter"
for _ in $(seq 30); do
  [ "$(received)" -ge 1 ] && break
  sleep 0.1
done
grep -qx 'node 10: Parameter (P) = 200 (0xC8)' "$work/node.log" || fail "the node did not get 10 P C8"

# The node holds the line now. Five presses of Enter 100 ms apart: the first blocks for the
# write timeout (2 s for this line); the others were made meanwhile and are dropped, so a
# digit typed after them shows after one timeout, not five (10 s).
started=$(date +%s%N)
xdotool key --delay 100 Return Return Return Return Return End 7
for _ in $(seq 100); do # the probe waits while the window is blocked
  [ "$(text_of $values)" = 2007 ] && break
  sleep 0.1
done
took=$((($(date +%s%N) - started) / 1000000))
[ "$(text_of $values)" = 2007 ] || fail "the digit typed after five presses of Enter never showed"
[ $took -lt 7000 ] || fail "the window answered $took ms after five presses of Enter: more than one write timeout"
text_of $status | tr '|' ' ' | grep -Eqx 'Error: Write timed out \([0-9]+ of 10 bytes written\)' ||
  fail "the status after the held line is \"$(text_of $status)\""
[ "$(received)" = 1 ] || fail "the node got $(received) commands, not 1"
echo "at $dpi dpi, five presses of Enter on a held line: the window answered after $took ms"

# With the port open and flow control on, the longest status is whole on the screen.
expected=$(text_of $status | tr '|' ' ')
shown=$(status_on_screen)
[ "$shown" = "$expected" ] || fail "the screen shows the status as \"$shown\", not \"$expected\""
mkdir -p "$shots"
read -r wx wy ww wh < <(probe window "$title")
"$grab" "$wx" "$wy" "$ww" "$wh" 1 "$shots/window-$dpi-dpi-open-held.png"

# Ctrl+O closes the port, and the connection part goes; Ctrl+Q ends the program.
xdotool key ctrl+o
expect_text $status "Port closed well" "Ctrl+O on the open port"
line_of $connection | awk '{ exit $3 != 0 }' || fail "the connection part stays on a closed port"
xdotool key ctrl+q
ended || fail "Ctrl+Q did not end the program"
echo "Port Settings in the registry, a command sent by Enter, held-line presses dropped, Ctrl+O, Ctrl+Q"
