#!/usr/bin/env bash
# Runs a test program on a private Xvfb at 96 dpi with the xcb platform, as on a real
# desktop without a window manager; stops the server by its PID afterwards.
# Exits 77 (skipped) when Xvfb is not installed.
set -uo pipefail
command -v Xvfb >/dev/null || { echo "no Xvfb (scripts/setup installs it)"; exit 77; }

fifo_dir=$(mktemp -d)
mkfifo "$fifo_dir/display"
Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 -dpi 96 3>"$fifo_dir/display" >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; rm -rf "$fifo_dir"' EXIT
read -r number <"$fifo_dir/display"

DISPLAY=:$number QT_QPA_PLATFORM=xcb "$@"
