#!/usr/bin/env bash
# The Win32 setup dialog driven through the X server: the stored port COM48 is not there when
# the dialog opens (its row reads "COM48 (not present)"); it is registered as a driver would
# while the dialog is open; Alt+Down drops the list, which is read again, Alt+Up closes it,
# Enter presses OK, and the dialog hands back COM48 (the exe checks what it chose). Exits 77
# (skipped) without xdotool.
#   setup_dialog_keys_test.sh FIXTURE RUN EXE PROBE
set -euo pipefail
fixture=$1 run=$2 exe=$3 probe=$4
command -v xdotool >/dev/null || { echo "no xdotool (scripts/setup --windows installs it)"; exit 77; }
work=$(mktemp -d)
pid=""
serialcomm='HKLM\HARDWARE\DEVICEMAP\SERIALCOMM'
device='\Device\OrvaneKeys0'
cleanup() {
  if [ -n "$pid" ]; then
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  wine reg delete "$serialcomm" /v "$device" /f >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "setup_dialog_keys_test: $*" >&2
  [ -f "$work/out" ] && cat "$work/out" >&2
  exit 1
}

eval "$("$fixture" env "$run")"
wine reg delete "$serialcomm" /v "$device" /f >/dev/null 2>&1 || true
ORVANE_SETUP_BY_KEYS=1 "$fixture" run "$run" "$exe" --gtest_filter=SetupDialogByKeys.* >"$work/out" 2>&1 &
pid=$!
dialog=$(timeout 30 xdotool search --sync --onlyvisible --name '^Setup$' | head -1) || fail "no setup dialog"
xdotool windowfocus --sync "$dialog"
port_box() { "$fixture" run "$run" "$probe" controls Setup | tr -d '\r' | awk '$1 == 201' | cut -d' ' -f11-; }
expect_box() { # TEXT WHAT
  local shown=""
  for _ in $(seq 30); do
    shown=$(port_box)
    [ "$shown" = "$1" ] && return 0
    sleep 0.1
  done
  fail "$2: the port box shows \"$shown\", not \"$1\""
}
expect_box "COM48 (not present)" "when the dialog opens"

wine reg add "$serialcomm" /v "$device" /t REG_SZ /d COM48 /f >/dev/null # the adapter arrives
xdotool key alt+Down
sleep 0.5
xdotool key alt+Up
expect_box "COM48" "after the list was read again"
xdotool key Return
status=0
wait "$pid" || status=$?
pid=""
[ $status -eq 0 ] || fail "the dialog did not hand back COM48 (status $status)"
grep -q '\[  PASSED  \] 1 test' "$work/out" || fail "the dialog's check did not run"
echo "the stored port arriving while the dialog is open is shown and chosen by its name, by keys alone"
