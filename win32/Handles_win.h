// The owners of what the Win32 services open, all of them platform::Owned:
// kernel handles (two meanings of "none": INVALID_HANDLE_VALUE from the file
// functions, null from the others), searches, registry keys, memory from
// LocalAlloc and SIDs from AllocateAndInitializeSid.
#pragma once

#include <windows.h>

#include "platform/Owned.h"

namespace platform {

// From CreateFileW and the native opens; "none" is INVALID_HANDLE_VALUE.
struct FileHandleTraits {
  using Type = HANDLE;
  static HANDLE None() { return INVALID_HANDLE_VALUE; }
  static void Close(HANDLE handle) { CloseHandle(handle); }
};
using FileHandle = Owned<FileHandleTraits>;

// From OpenProcessToken and the other kernel calls that answer null when
// they fail.
struct KernelHandleTraits {
  using Type = HANDLE;
  static HANDLE None() { return nullptr; }
  static void Close(HANDLE handle) { CloseHandle(handle); }
};
using KernelHandle = Owned<KernelHandleTraits>;

// From FindFirstFileW.
struct FindHandleTraits {
  using Type = HANDLE;
  static HANDLE None() { return INVALID_HANDLE_VALUE; }
  static void Close(HANDLE handle) { FindClose(handle); }
};
using FindHandle = Owned<FindHandleTraits>;

// An HKEY the Win32 registry opened itself.
struct HkeyTraits {
  using Type = HKEY;
  static HKEY None() { return nullptr; }
  static void Close(HKEY key) { RegCloseKey(key); }
};
using Hkey = Owned<HkeyTraits>;

// What the security functions allocate with LocalAlloc: descriptors, SIDs
// from their text form, lists of rights.
template <typename T>
struct LocalTraits {
  using Type = T;
  static T None() { return nullptr; }
  static void Close(T memory) { LocalFree(memory); }
};
template <typename T>
using LocalMemory = Owned<LocalTraits<T>>;

// A SID from AllocateAndInitializeSid.
struct AllocatedSidTraits {
  using Type = PSID;
  static PSID None() { return nullptr; }
  static void Close(PSID sid) { FreeSid(sid); }
};
using AllocatedSid = Owned<AllocatedSidTraits>;

}  // namespace platform
