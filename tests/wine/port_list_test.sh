#!/usr/bin/env bash
# A port mapped in the prefix is listed where Windows programs look for serial ports
# (HKLM\HARDWARE\DEVICEMAP\SERIALCOMM) once the fixture has restarted the wineserver, and
# the run goes on with the new server. Runs alone: a restart ends every Wine program of the run.
#   port_list_test.sh FIXTURE RUN
set -euo pipefail
fixture=$1 run=$2
eval "$("$fixture" env "$run")"
"$fixture" com "$run" COM13 /dev/ptmx
"$fixture" restart "$run"
listed=$(wine reg query 'HKLM\HARDWARE\DEVICEMAP\SERIALCOMM' | tr -d '\r')
if ! grep -q 'REG_SZ[[:space:]]*COM13$' <<<"$listed"; then
  echo "COM13 is not listed after the restart:" >&2
  echo "$listed" >&2
  exit 1
fi
echo "COM13 listed after the restart"
