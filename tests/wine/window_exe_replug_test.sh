#!/usr/bin/env bash
# orvane.exe under Wine on the fixture's Xvfb, its adapter pulled and plugged back: a COM
# port whose far end is the simulated node, opened by Ctrl+O; the node ends and the port's
# mapping goes, then a new node is mapped under the same number, first as another adapter,
# then as the same one. Wine makes no device instance for a port it maps and sends no
# message when a mapping comes or goes: orvane-device-arrival makes the instance a driver
# would and sends the arrival Windows sends. The window waits, does not open the other
# adapter, reopens the same one by itself, and Enter then reaches the new node. Exits 77
# (skipped) without xdotool.
#   window_exe_replug_test.sh FIXTURE RUN EXE PROBE ARRIVAL NODE_SIM
set -euo pipefail
fixture=$1 run=$2 exe=$3 probe=$4 arrival=$5 node_sim=$6
command -v xdotool >/dev/null || { echo "no xdotool (scripts/setup --windows installs it)"; exit 77; }
title='Orvane motor control software'
key='HKCU\Software\Tarvelle\Orvane'
port=COM44 # a number of its own: window_list_test maps COM43 in the same prefix
work=$(mktemp -d)
pid="" node=""
cleanup() {
  for p in $pid $node; do
    kill "$p" 2>/dev/null || true
    wait "$p" 2>/dev/null || true
  done
  "$fixture" run "$run" "$arrival" unplug $port >/dev/null 2>&1 || true
  "$fixture" run "$run" reg delete "$key" /f >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "window_exe_replug_test: $*" >&2
  [ -f "$work/controls" ] && { echo "--- the window's controls:" >&2; cat "$work/controls" >&2; }
  echo "--- what the nodes reported:" >&2
  cat "$work/node.log" "$work/node.err" >&2
  exit 1
}
grab=/bin/false
source "$(dirname "$0")/window/drive-window.sh"
eval "$("$fixture" env "$run")"

# A node on a new pseudo-terminal, mapped as the port.
plug_node() {
  local lines
  lines=$(wc -l <"$work/node.log")
  "$node_sim" --keep-open >>"$work/node.log" 2>>"$work/node.err" &
  node=$!
  local pty=""
  for _ in $(seq 200); do
    pty=$(sed -n "$((lines + 1))p" "$work/node.log")
    [[ "$pty" == /dev/pts/* ]] && break
    sleep 0.05
  done
  [[ "$pty" == /dev/pts/* ]] || fail "the node did not start"
  "$fixture" com "$run" $port "$pty"
}
unplug_node() {
  kill "$node" && wait "$node" || true
  node=""
  rm -f "$WINEPREFIX/dosdevices/${port,,}"
  "$fixture" run "$run" reg delete 'HKLM\Software\Wine\Ports' /v $port /f >/dev/null 2>&1 || true
}
received() { grep -c '^node 10: ' "$work/node.log" || true; }
: >"$work/node.log"

"$fixture" run "$run" reg delete "$key" /f >/dev/null 2>&1 || true
for value in "Port $port" 'BaudRate 9600' 'FlowControl None'; do
  "$fixture" run "$run" reg add "$key\\ComPort" /v "${value%% *}" /d "${value#* }" /f >/dev/null
done
plug_node
"$fixture" run "$run" "$arrival" plug $port 'ROOT\ORVANETEST\EXE_A' 'Bench Node A' >/dev/null || fail "no device instance"

"$fixture" run "$run" "$exe" >"$work/out" 2>&1 &
pid=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --name "^$title\$") || fail "the window did not show"
xdotool windowfocus --sync "$window"
xdotool key ctrl+o
expect_text $status "Port opened well" "Ctrl+O"

# Pulled: the node goes, its mapping and its instance with it.
unplug_node
"$fixture" run "$run" "$arrival" unplug $port >/dev/null
shown=""
for _ in $(seq 50); do
  shown=$(text_of $status)
  [[ "$shown" == "Error: Device lost, port closed"* ]] && break
  sleep 0.1
done
[[ "$shown" == "Error: Device lost, port closed"* ]] || fail "after the loss the status is \"$shown\""
expect_text $hint "Waiting for Bench Node A to come back: the port reopens by itself." "the hint while waiting"

# Another adapter on the number: told apart, never opened.
plug_node
told=$("$fixture" run "$run" "$arrival" plug $port 'ROOT\ORVANETEST\EXE_B' 'Bench Node B' | tr -d '\r')
[ "$told" -ge 1 ] || fail "the arrival reached no device watch's window"
expect_text $hint "The device on $port is a different one, not opened. Waiting for Bench Node A to come back: the port reopens by itself." "another adapter"
[[ "$(text_of $status)" == "Error: Device lost, port closed"* ]] || fail "another adapter changed the status to \"$(text_of $status)\""

# The same adapter back (on the node now mapped): reopened by itself.
"$fixture" run "$run" "$arrival" unplug $port >/dev/null
started=$(date +%s%N)
"$fixture" run "$run" "$arrival" plug $port 'ROOT\ORVANETEST\EXE_A' 'Bench Node A' >/dev/null
expect_text $status "Port opened well" "the same adapter back"
took=$((($(date +%s%N) - started) / 1000000))
line_of $hint | awk '{ exit $3 != 0 }' || fail "the hint stays once reopened: $(text_of $hint)"

# Enter from the value box reaches the new node, and only that was sent.
xdotool windowfocus --sync "$window"
xdotool key Tab Tab Return
expect_text $status "Command sent" "Enter after the reopen"
for _ in $(seq 30); do
  [ "$(received)" -ge 1 ] && break
  sleep 0.1
done
[ "$(received)" = 1 ] || fail "the nodes got $(received) commands, not 1"
grep -qx 'node 10: Parameter (P) = 0 (0x0)' "$work/node.log" || fail "the new node did not get 10 P 0"
xdotool key ctrl+q
ended || fail "Ctrl+Q did not end the program"
echo "lost, another adapter not opened, the same one reopened (status read $took ms after its arrival was sent), Enter sent"
