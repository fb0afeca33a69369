// The few native (ntdll) calls and types the program needs where Win32 has
// no handle-relative form on Windows XP, and the unpacking of its pictures,
// beyond what MinGW's winternl.h declares. All of them exist in the ntdll of Windows XP.
#pragma once

#include <windows.h>
// winternl.h needs the types of windows.h.
#include <winternl.h>

#include <cstdint>

extern "C" {
NTSTATUS NTAPI NtQueryDirectoryFile(HANDLE file, HANDLE event, PVOID apcRoutine, PVOID apcContext,
                                    PIO_STATUS_BLOCK io, PVOID buffer, ULONG length,
                                    FILE_INFORMATION_CLASS infoClass, BOOLEAN singleEntry,
                                    PUNICODE_STRING fileName, BOOLEAN restartScan);
NTSTATUS NTAPI NtDeleteKey(HANDLE key);
NTSTATUS NTAPI NtOpenKey(PHANDLE key, ACCESS_MASK access, POBJECT_ATTRIBUTES attributes);
NTSTATUS NTAPI RtlDecompressBuffer(USHORT format, PUCHAR unpacked, ULONG unpackedSize,
                                   PUCHAR packed, ULONG packedSize, PULONG finalSize);
}

namespace platform {

constexpr NTSTATUS kStatusSuccess = 0;
constexpr NTSTATUS kStatusNoMoreFiles = static_cast<NTSTATUS>(0x80000006);
constexpr NTSTATUS kStatusNoSuchFile = static_cast<NTSTATUS>(0xC000000F);

// The Win32 error of a native status, 0 for success.
inline uint32_t ErrorOf(NTSTATUS status) {
  return status == kStatusSuccess ? 0 : RtlNtStatusToDosError(status);
}

// A counted name over the characters of text, which must outlive it; the
// name is taken as it is, blanks and dots at its end included.
inline UNICODE_STRING CountedName(const wchar_t* text, size_t length) {
  UNICODE_STRING name;
  name.Buffer = const_cast<PWSTR>(text);
  name.Length = static_cast<USHORT>(length * sizeof(wchar_t));
  name.MaximumLength = name.Length;
  return name;
}

}  // namespace platform
