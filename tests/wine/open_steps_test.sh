#!/usr/bin/env bash
# What opening a COM port asks of Wine's serial driver, read from Wine's own trace of the
# driver's calls: the queue sizes of the port's design (SetupComm, 1024 bytes each way), then
# the timeouts (SetCommTimeouts), before the line is set. The port is a pseudo-terminal whose
# far end is the simulated node; the program is comm_device_test opening it once.
#   open_steps_test.sh NODE_SIM_RUN FIXTURE RUN NODE_SIM COMM_DEVICE_TEST
set -euo pipefail
node_sim_run=$1 fixture=$2 run=$3 node_sim=$4 exe=$5
log=$(mktemp)
trap 'rm -f "$log"' EXIT
fail() { echo "open_steps_test: $*" >&2; grep -E 'IOCTL_SERIAL|set_queue_size' "$log" | head -20 >&2; exit 1; }

WINEDEBUG=trace+comm,fixme+comm "$node_sim_run" "$fixture" "$run" "$node_sim" COM25 -- \
  "$exe" --gtest_filter=PlainNode.EveryLineArrivesWholeWithItsValue COM25 >"$log" 2>&1 ||
  fail "the open and write failed: $(tail -n 20 "$log")"
steps=$(grep -oE 'IOCTL_SERIAL_(SET_QUEUE_SIZE|SET_TIMEOUTS|SET_BAUD_RATE)' "$log" | head -3 | tr '\n' ' ')
[ "$steps" = "IOCTL_SERIAL_SET_QUEUE_SIZE IOCTL_SERIAL_SET_TIMEOUTS IOCTL_SERIAL_SET_BAUD_RATE " ] ||
  fail "the open asked: $steps"
grep -q 'set_queue_size insize 1024 outsize 1024' "$log" || fail "the queue sizes asked were not 1024 each way"
echo "the open asks for 1024-byte queues each way, then the timeouts, then the line"
