#!/usr/bin/env bash
# The value box's list of orvane.exe under Wine on the fixture's Xvfb, worked by keys alone
# through the X server (xdotool) on a COM port whose far end is the simulated node: Alt+Down
# and F4 open it, the arrows reach a value, Enter takes it and closes the list without
# sending, Escape closes it; the next Enter sends the value the box shows, checked at the node.
# Exits 77 (skipped) without xdotool.
#   window_list_test.sh FIXTURE RUN DPI EXE PROBE NODE_SIM
set -euo pipefail
fixture=$1 run=$2 dpi=$3 exe=$4 probe=$5 node_sim=$6
command -v xdotool >/dev/null || { echo "no xdotool (scripts/setup --windows installs it)"; exit 77; }
title='Orvane motor control software'
key='HKCU\Software\Tarvelle\Orvane'
combo=107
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
  echo "window_list_test at $dpi dpi: $*" >&2
  [ -f "$work/controls" ] && { echo "--- the window's controls:" >&2; cat "$work/controls" >&2; }
  echo "--- what the node reported:" >&2
  cat "$work/node.log" "$work/node.err" >&2
  exit 1
}
source "$(dirname "$0")/window/drive-window.sh"
eval "$("$fixture" env "$run")"
"$fixture" dpi "$run" "$dpi"

"$node_sim" --keep-open >"$work/node.log" 2>"$work/node.err" &
node=$!
for _ in $(seq 200); do
  [ -s "$work/node.log" ] && break
  sleep 0.05
done
pty=$(head -n 1 "$work/node.log")
[[ "$pty" == /dev/pts/* ]] || fail "the node did not start"
received() { grep -c '^node 10: ' "$work/node.log" || true; }
# Waits up to 3 s for the node to have received COUNT commands, the last of value VALUE.
expect_sent() { # COUNT VALUE WHAT
  for _ in $(seq 30); do
    [ "$(received)" -ge "$1" ] && break
    sleep 0.1
  done
  [ "$(received)" = "$1" ] || fail "$3: the node got $(received) commands, not $1"
  grep '^node 10: ' "$work/node.log" | tail -n 1 | grep -q "= $2 (" || fail "$3: the node last got $(tail -n 1 "$work/node.log"), not $2"
}
dropped() { probe dropped "$title" $combo; }
expect_dropped() { # 1|0 WHAT
  local now=""
  for _ in $(seq 30); do
    now=$(dropped)
    [ "$now" = "$1" ] && return 0
    sleep 0.1
  done
  fail "$2: the list is $([ "$now" = 1 ] && echo open || echo closed)"
}

"$fixture" run "$run" --com COM43="$pty" "$exe" >"$work/out" 2>&1 &
pid=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --name "^$title\$") || fail "the window did not show"
xdotool windowfocus --sync "$window"
expect_text $address 10 "at start"

# The port chosen in Port Settings (the rest as it comes), opened by Ctrl+O.
xdotool key ctrl+p
timeout 10 xdotool search --sync --onlyvisible --name '^Setup$' >/dev/null || fail "Ctrl+P showed no setup dialog"
xdotool key ctrl+a
xdotool type --delay 30 'COM43'
xdotool key Return
for _ in $(seq 50); do
  xdotool search --onlyvisible --name '^Setup$' >/dev/null || break
  sleep 0.1
done
xdotool windowfocus --sync "$window"
xdotool key ctrl+o
expect_text $status "Port opened well" "Ctrl+O"

# Two values sent by Enter from the value box: the list holds 0, 200 and 300.
xdotool key Tab Tab
[ "$(focused)" = $values ] || fail "Tab Tab from the address reached $(focused), not the value"
for value in 200 300; do
  xdotool key ctrl+a
  xdotool type --delay 30 "$value"
  xdotool key Return
  expect_text $status "Command sent" "Enter on $value"
done
expect_sent 2 300 "two values sent"

# Alt+Down opens the list at 300; Up reaches 200; Enter takes it and closes the list, and
# sends nothing; the next Enter sends it.
xdotool key alt+Down
expect_dropped 1 "Alt+Down"
xdotool key Up
expect_text $values 200 "Up in the open list"
xdotool key Return
expect_dropped 0 "Enter in the open list"
expect_text $values 200 "Enter in the open list"
sleep 0.5
[ "$(received)" = 2 ] || fail "Enter in the open list sent a command"
xdotool key Return
expect_sent 3 200 "Enter after the list closed"

# F4 opens it; Up Up reaches 0; Escape closes it and sends nothing; Enter sends what the box
# shows.
xdotool key F4
expect_dropped 1 "F4"
xdotool key Up Up
expect_text $values 0 "Up Up in the open list"
xdotool key Escape
expect_dropped 0 "Escape in the open list"
sleep 0.5
[ "$(received)" = 3 ] || fail "Escape in the open list sent a command"
[ "$(focused)" = $values ] || fail "Escape in the open list moved the focus to $(focused)"
shown=$(text_of $values)
xdotool key Return
expect_sent 4 "$shown" "Enter after Escape"

# F4 opens it and closes it again; then Enter sends, as it did before the list was opened.
xdotool key F4
expect_dropped 1 "F4 again"
xdotool key F4
expect_dropped 0 "F4 on the open list"
xdotool key Return
expect_sent 5 "$shown" "Enter after F4 closed the list"

xdotool key ctrl+q
ended || fail "Ctrl+Q did not end the program"
echo "at $dpi dpi: the value list opened by Alt+Down and F4, Enter took the value without sending, Escape closed it, the next Enter sent"
