# Shared by scripts/demo and scripts/screenshot: a private X server, the simulated node and
# the tool with private settings, each stopped by its PID when the script ends.
# shellcheck shell=bash

session_dir=$(mktemp -d)
session_pids=()

session_end() {
  local pid
  for pid in "${session_pids[@]}"; do
    kill -TERM "$pid" 2>/dev/null || true
  done
  for pid in "${session_pids[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$session_dir"
}
trap session_end EXIT

# Builds the tool, orvane-send, the simulated node and the test kit (Release, into build/), unless
# ORVANE_BUILD_DIR names a build that has them already (as when the test suite runs the demo).
build_dir=${ORVANE_BUILD_DIR:-build}
kit=$build_dir/tests/kit/orvane-kit
session_build() {
  [ -n "${ORVANE_BUILD_DIR:-}" ] && return 0
  scripts/setup
  cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DORVANE_BUILD_KIT=ON >/dev/null
  cmake --build build -j"$(nproc)" --target orvane orvane-send orvane-node-sim orvane-kit >/dev/null
}

# Starts Xvfb on a free display at 96 dpi and points DISPLAY at it.
session_start_xvfb() {
  local fifo=$session_dir/display
  mkfifo "$fifo"
  Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 -dpi 96 3>"$fifo" >/dev/null 2>&1 &
  session_pids+=($!)
  local number
  read -r number <"$fifo"
  export DISPLAY=:$number
  unset WAYLAND_DISPLAY QT_QPA_PLATFORM
}

# Starts the simulated node on a new pseudo-terminal; its output goes to the file $1 (or
# the terminal), and its port is linked as $session_dir/node-port.
session_start_node() {
  local out=${1:-/dev/stdout}
  node_port=$session_dir/node-port
  "$build_dir"/tools/node_sim/orvane-node-sim --keep-open --link "$node_port" >"$out" &
  session_pids+=($!)
  local i
  for i in $(seq 100); do
    [ -e "$node_port" ] && break
    sleep 0.05
  done
  [ -e "$node_port" ] || { echo "the simulated node did not start" >&2; return 1; }
}

# Private settings whose stored port is the node's, so the user's own are never touched.
session_write_settings() {
  export XDG_CONFIG_HOME=$session_dir/config
  "$kit" settings "$node_port"
}

# Starts the tool and sets $window to its window's id once it shows.
session_start_tool() {
  "$build_dir"/frontends/qt/window/orvane 2>"$session_dir/orvane.log" &
  tool_pid=$!
  session_pids+=("$tool_pid")
  window=$("$kit" window 'Orvane motor control software') || window=""
}

# Waits until the tool has the node's port open, or has let it go.
session_port_held()     { "$kit" held "$tool_pid" "$node_port"; }
session_port_released() { "$kit" released "$tool_pid" "$node_port"; }

# The window's controls by their names; the kit finds where the window puts them.
session_click_port_button()     { "$kit" click "$window" btnStartStop; }
session_click_settings_button() { "$kit" click "$window" btpPortSetting; }
session_click_send()            { "$kit" click "$window" btnSend; }

# Keys and text go to the window, which takes the keyboard first (there is no window manager).
session_keys() { "$kit" keys "$window" "$@"; }
session_type() { "$kit" type "$window" "$1"; }
