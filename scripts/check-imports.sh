#!/usr/bin/env bash
# Fails when the exe imports a DLL that is not a known DLL of Windows (one
# that could be planted beside it), or a function that Windows XP SP3 lacks.
# No XP runs here, so this check stands in for it.
set -euo pipefail
exe=$1
dump=$(objdump -p "$exe")
# Only known DLLs, which Windows XP to 11 map from the system directory and
# never from the program's folder; the program loads any other DLL itself,
# after it has restricted the search.
allowed='^(KERNEL32|USER32|GDI32|ADVAPI32|msvcrt|ntdll)\.dll$'
bad_dll=$(printf '%s\n' "$dump" | awk '/DLL Name:/{print $3}' | grep -v -i -E "$allowed" || true)
if [ -n "$bad_dll" ]; then
  echo "check-imports: $exe imports DLLs that are not known system DLLs:" $bad_dll >&2
  exit 1
fi
vista='GetTickCount64|SRWLock|ConditionVariable|InitOnce|FlsAlloc|FlsGetValue|FlsSetValue|FlsFree|GetDpiForWindow|GetDpiForMonitor|SetProcessDpiAwareness|SetThreadDpiAwarenessContext|GetFileInformationByHandleEx|CreateSymbolicLink|GetFinalPathNameByHandle|RegDeleteTree|LocaleNameToLCID|GetLocaleInfoEx|GetDateFormatEx|GetTimeFormatEx|CompareStringEx|LCMapStringEx|InterlockedCompareExchange64|TaskDialog|SHGetKnownFolderPath|CreateEventEx|CreateMutexEx|CreateSemaphoreEx|WaitOnAddress|QueryFullProcessImageName'
bad_fn=$(printf '%s\n' "$dump" | grep -E '^\s+[0-9a-f]+\s+[0-9]+\s+\S+' | awk '{print $3}' | grep -E "$vista" || true)
if [ -n "$bad_fn" ]; then
  echo "check-imports: $exe imports functions that Windows XP lacks:" >&2
  printf '  %s\n' $bad_fn >&2
  exit 1
fi
echo "check-imports: $exe imports only system DLLs and XP functions"
