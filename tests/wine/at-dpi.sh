#!/usr/bin/env bash
# Runs a command that starts a Windows program of the tests under Wine (wine-fixture run, or
# node-sim-run around it) with the prefix at a given DPI (Wine reads LogPixels when a program
# starts), then puts the prefix back at 96 for the tests after it. Tests that use it share
# ctest's resource lock wine_display.
#   at-dpi.sh FIXTURE RUN DPI COMMAND [ARGS...]
set -euo pipefail
fixture=$1 run=$2 dpi=$3
shift 3
trap '"$fixture" dpi "$run" 96' EXIT
"$fixture" dpi "$run" "$dpi"
"$@"
