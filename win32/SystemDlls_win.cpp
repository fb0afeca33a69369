// The DLL search of the program and its explicit loads of system DLLs.
#include "win32/SystemDlls_win.h"

// After windows.h, which it needs.
#include <commctrl.h>

#include <string>

namespace platform {

namespace {

// LOAD_LIBRARY_SEARCH_SYSTEM32, hidden by the headers for Windows XP.
constexpr DWORD kSearchSystem32 = 0x800;

std::wstring SystemDirectory() {
  wchar_t buffer[MAX_PATH] = {};
  const UINT length = GetSystemDirectoryW(buffer, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return {};
  return std::wstring(buffer, length);
}

}  // namespace

void RestrictDllSearch() {
  const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  using SetDefault = BOOL(WINAPI*)(DWORD);
  const auto setDefault = reinterpret_cast<SetDefault>(
      reinterpret_cast<void*>(GetProcAddress(kernel, "SetDefaultDllDirectories")));
  if (setDefault && setDefault(kSearchSystem32)) return;
  // Without it (XP, Vista and 7 without the update) the program's folder
  // stays in the search; what the program loads itself it loads by full
  // path, and the DLLs it imports are known DLLs.
  SetDllDirectoryW(L"");
}

HMODULE SystemDll(const wchar_t* name) {
  const std::wstring folder = SystemDirectory();
  if (folder.empty()) return nullptr;
  return LoadLibraryW((folder + L"\\" + name).c_str());
}

void InitCommonControls95() {
  // By name, not by path: the manifest's version 6 comes from the side by
  // side store, which Windows consults before any folder.
  const HMODULE module = LoadLibraryW(L"comctl32.dll");
  if (!module) return;
  using Init = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
  const auto init = reinterpret_cast<Init>(
      reinterpret_cast<void*>(GetProcAddress(module, "InitCommonControlsEx")));
  INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_WIN95_CLASSES};
  if (init) init(&controls);
}

}  // namespace platform
