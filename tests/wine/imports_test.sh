#!/usr/bin/env bash
# Every exe imports only DLLs that come with Windows: one that needs a DLL of the compiler's
# (libstdc++-6.dll, libgcc_s_seh-1.dll, libwinpthread-1.dll) exits with status 53 and no
# message on a PC where that DLL is not beside it. An exe after --not DLL,... imports none
# of those: each is loaded when it is first wanted, as an import is at every start (under
# Wine, user32 alone is as long as a console program's whole start).
#   imports_test.sh OBJDUMP EXE... [--not DLL[,DLL...] EXE]...
set -euo pipefail
objdump=$1
shift
system='^(kernel32|user32|gdi32|comctl32|comdlg32|advapi32|shell32|ole32|oleaut32|uxtheme|msvcrt|ucrtbase|ws2_32|setupapi|cfgmgr32|shlwapi|dwmapi|imm32|version|uiautomationcore|bcrypt|ntdll|api-ms-win-[a-z0-9-]+)\.dll$'
status=0
count=0
unwanted=""
while [ $# -gt 0 ]; do
  if [ "$1" = --not ]; then
    unwanted=",${2,,},"
    shift 2
    continue
  fi
  exe=$1
  shift
  count=$((count + 1))
  while read -r dll; do
    name=${dll,,}
    [[ "$name" =~ $system ]] || { echo "$(basename "$exe") imports $dll, which Windows does not have"; status=1; }
    [[ "$unwanted" != *",${name%.dll},"* ]] || { echo "$(basename "$exe") imports $dll at its start"; status=1; }
  done < <("$objdump" -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p')
  unwanted=""
done
[ $status -ne 0 ] || echo "$count exes import system DLLs only, and none at start that it loads when wanted"
exit $status
