#!/usr/bin/env bash
# Every exe imports only DLLs that come with Windows: one that needs a DLL of the compiler's
# (libstdc++-6.dll, libgcc_s_seh-1.dll, libwinpthread-1.dll) exits with status 53 and no
# message on a PC where that DLL is not beside it.
#   imports_test.sh OBJDUMP EXE...
set -euo pipefail
objdump=$1
shift
system='^(kernel32|user32|gdi32|comctl32|comdlg32|advapi32|shell32|ole32|oleaut32|uxtheme|msvcrt|ucrtbase|ws2_32|setupapi|cfgmgr32|shlwapi|dwmapi|imm32|version|uiautomationcore|bcrypt|ntdll|api-ms-win-[a-z0-9-]+)\.dll$'
status=0
for exe in "$@"; do
  while read -r dll; do
    [[ "${dll,,}" =~ $system ]] || { echo "$(basename "$exe") imports $dll, which Windows does not have"; status=1; }
  done < <("$objdump" -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p')
done
[ $status -ne 0 ] || echo "$# exes import system DLLs only"
exit $status
