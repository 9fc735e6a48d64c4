#!/usr/bin/env bash
# What a blind user hears: the real program under Xvfb with the Orca screen reader on
# a private accessibility bus, driven by keys alone; Orca's speech is read from its debug
# file. Every new status text must be spoken without the user asking, a port error's hint
# with it, and the value box must be named "Value". Exits 77 (skipped) when Orca or Xvfb
# is missing, or when another Orca of this user runs (Orca allows one per user, and that
# one is the user's own: it is never replaced).
#
# Orca runs with private preferences that choose no speech server: it speaks (and logs
# each utterance) without starting speech-dispatcher, which on a machine with no sound
# device never finishes a message, holds Orca up, and outlives the test.
#   screen_reader_test.sh ORVANE_BINARY NODE_SIM_BINARY KIT_BINARY
set -uo pipefail
orvane=$1
node_sim=$2
kit=$3

for tool in orca Xvfb dbus-run-session /usr/libexec/at-spi-bus-launcher; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (apt-get install orca xvfb)"; exit 77; }
done

other_orcas() { pgrep -u "$(id -u)" -x orca; }
if other=$(other_orcas); then
  echo "SKIP: another Orca of this user runs (process $(echo $other)); Orca allows one per user"
  exit 77
fi

work=$(mktemp -d)
pids=()
# What this test started and did not end, found by the private runtime folder in its
# environment: a speech server started on Orca's behalf would be one.
left_running() {
  grep -lsF "XDG_RUNTIME_DIR=$work/runtime" /proc/[0-9]*/environ 2>/dev/null | cut -d/ -f3 | grep -vx "$$"
}
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill -TERM "$pid" 2>/dev/null; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null; done
  for pid in $(left_running); do kill -KILL "$pid" 2>/dev/null; done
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
settings() { printf '[ComPort]\nPort=%s\nBaudRate=9600\n' "$1" >"$XDG_CONFIG_HOME/Tarvelle/Orvane.ini"; }
settings "$work/no-such-port" # the first open fails, with a hint

# Orca's preferences: no speech server; everything else as it comes.
mkdir -p "$work/orca"
cat >"$work/orca/user-settings.conf" <<'END'
{
  "general": {"speechServerFactory": ""},
  "pronunciations": {},
  "keybindings": {},
  "profiles": {"default": {"profile": ["Default", "default"], "pronunciations": {}, "keybindings": {}}}
}
END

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
  script -q -f -c "exec /usr/bin/python3 /usr/bin/orca -u '$work/orca' --debug-file /dev/tty >/dev/null 2>&1" \
    "$work/orca.log" >/dev/null 2>&1 &
  speaker=$!
  if ! wait_for_speech "Screen reader on"; then
    # Another Orca may have started meanwhile, and this one refused to.
    other_orcas | grep -vx "$(pgrep -P "$speaker")" >/dev/null && touch "$work/other-orca"
    stop "$speaker"
    stop "$bus"
    return 1
  fi
  # Qt's bridge follows the screen-reader flag of the accessibility bus, which Orca sets.
  "$orvane" >"$work/orvane.log" 2>&1 &
  tool=$!
  window=$("$kit" window 'Orvane motor control software')
  "$kit" keys "$window"
  wait_for_speech "Node Address"

  # One key at a time, as a person types: Orca speaks each before the next comes.
  keys() { local key; for key in "$@"; do "$kit" keys "$window" "$key"; sleep 0.1; done; }
  # The hint follows the status in the same utterance (whatever its words).
  keys ctrl+o;                wait_for_speech "Error: Unable to open com port (win error code: 2) "
  settings "$work/node-port"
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
export -f session stop wait_for_speech settings other_orcas
export work orvane kit
dbus-run-session -- bash -c session >"$work/session.log" 2>&1
if [ -e "$work/other-orca" ]; then
  echo "SKIP: another Orca of this user started meanwhile; Orca allows one per user"
  exit 77
fi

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
expect "Error: Unable to open com port (win error code: 2) " # and the hint after it
expect "Port opened well"
expect "Value editable combo box" # named by its label, not by its contents
expect "Error: '12x' is not a valid integer value"
expect "Command sent"
expect "Port closed well"
if grep -aq "SPEECH DISPATCHER" "$work/orca.log"; then
  echo "FAIL: Orca spoke through speech-dispatcher, not its private preferences"
  status=1
fi
if leftover=$(left_running); then
  echo "FAIL: left running: $(ps -o pid=,comm= -p "$(echo $leftover | tr ' ' ',')" | tr '\n' ' ')"
  status=1
fi
if [ "$status" -ne 0 ]; then
  echo "Orca said:"
  printf '%s\n' "$all_spoken" | sed 's/^/  /'
fi
exit "$status"
