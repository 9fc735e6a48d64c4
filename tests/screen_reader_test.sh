#!/usr/bin/env bash
# What a blind user hears: the real program under Xvfb with the Orca screen reader on
# a private accessibility bus, driven by keys alone; Orca's speech is read from its debug
# file. Every new status text must be spoken without the user asking, and the value box
# must be named "Value". Exits 77 (skipped) when Orca or Xvfb is missing.
#   screen_reader_test.sh ORVANE_BINARY NODE_SIM_BINARY KIT_BINARY
set -uo pipefail
orvane=$1
node_sim=$2
kit=$3

for tool in orca Xvfb dbus-run-session /usr/libexec/at-spi-bus-launcher; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (apt-get install orca xvfb)"; exit 77; }
done

work=$(mktemp -d)
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill -TERM "$pid" 2>/dev/null; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT

mkfifo "$work/display"
Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 -dpi 96 3>"$work/display" >/dev/null 2>&1 &
pids+=($!)
read -r number <"$work/display"
export DISPLAY=:$number
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$HOME" "$XDG_CONFIG_HOME/Tarvelle" "$XDG_RUNTIME_DIR"
chmod 0700 "$XDG_RUNTIME_DIR"
export NO_AT_BRIDGE=1 # only Qt's own bridge speaks for the program

"$node_sim" --keep-open --link "$work/node-port" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -e "$work/node-port" ] && break; sleep 0.05; done
printf '[ComPort]\nPort=%s\nBaudRate=9600\n' "$work/node-port" >"$XDG_CONFIG_HOME/Tarvelle/Orvane.ini"

# Ends a process by its PID, waiting up to five seconds before forcing it.
stop() {
  kill -TERM "$1" 2>/dev/null
  for _ in $(seq 50); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
  kill -KILL "$1" 2>/dev/null
  wait "$1" 2>/dev/null
}

# Waits up to 20 s until Orca has said this (a fixed string, the start of an utterance).
wait_for_speech() {
  for _ in $(seq 200); do
    grep -aF "SPEECH OUTPUT: '$1" "$work/orca.log" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "waited in vain for: $1"
  return 1
}

# Runs inside a private session bus: the accessibility bus, Orca, then the program.
# Orca writes its debug file through a buffer that would only be flushed when it ends;
# given a terminal instead (script's pseudo-terminal), it writes each line at once.
session() {
  local bus speaker orca tool window
  /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
  bus=$!
  script -q -f -c "exec /usr/bin/python3 /usr/bin/orca --debug-file /dev/tty >/dev/null 2>&1" \
    "$work/orca.log" >/dev/null 2>&1 &
  speaker=$!
  wait_for_speech "Screen reader on"
  # Qt's bridge follows the screen-reader flag of the accessibility bus, which Orca sets.
  "$orvane" >"$work/orvane.log" 2>&1 &
  tool=$!
  window=$("$kit" window 'Orvane motor control software')
  "$kit" keys "$window"
  wait_for_speech "Node Address"

  # One key at a time, as a person types: Orca speaks each before the next comes.
  keys() { local key; for key in "$@"; do "$kit" keys "$window" "$key"; sleep 0.1; done; }
  keys ctrl+o;                wait_for_speech "Port opened well"
  keys Tab Tab;               wait_for_speech "Value" # the command list, then the value box
  keys ctrl+a 1 2 x Return;   wait_for_speech "Error: '12x' is not a valid integer value"
  keys ctrl+a 5 Return;       wait_for_speech "Command sent"
  keys ctrl+o;                wait_for_speech "Port closed well"

  stop "$tool"
  orca=$(pgrep -P "$speaker")
  [ -n "$orca" ] && stop "$orca"
  stop "$speaker"
  stop "$bus"
}
export -f session stop wait_for_speech
export work orvane kit
dbus-run-session -- bash -c session >"$work/session.log" 2>&1

# Lines read: 12:16:55.404143 - SPEECH OUTPUT: 'Command sent.'{'established': False}
spoken=$(grep -a "SPEECH OUTPUT:" "$work/orca.log" | sed -E "s/^.*SPEECH OUTPUT: '(.*)' ?\{'established.*$/\1/")
status=0
expect() { # $1: what must be spoken, in this order after what came before
  local line
  line=$(printf '%s\n' "$spoken" | grep -nF -m1 -- "$1" | cut -d: -f1)
  if [ -z "$line" ]; then
    echo "FAIL: Orca never said: $1"
    status=1
  else
    spoken=$(printf '%s\n' "$spoken" | tail -n +"$((line + 1))")
  fi
}
all_spoken=$spoken
expect "Port opened well"
expect "Value editable combo box" # named by its label, not by its contents
expect "Error: '12x' is not a valid integer value"
expect "Command sent"
expect "Port closed well"
if [ "$status" -ne 0 ]; then
  echo "Orca said:"
  printf '%s\n' "$all_spoken" | sed 's/^/  /'
fi
exit "$status"
