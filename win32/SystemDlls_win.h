// Where the program's DLLs come from: the system directory only, never the
// program's folder or the current folder, which others may be able to
// write. The exe imports only DLLs that Windows maps from its list of known
// DLLs; everything else is loaded here, after the search is restricted.
#pragma once

#include <windows.h>

namespace platform {

// Limits the search for DLLs loaded from now on to the system directory
// (SetDefaultDllDirectories where it exists: Windows 8, and Vista and 7 with
// their update), else takes the current folder out of it (SetDllDirectoryW
// with an empty text). Runs first thing, before anything loads a DLL.
void RestrictDllSearch();

// A DLL of the system directory, loaded by its full path; null when it is
// missing. Stays loaded until the program ends.
HMODULE SystemDll(const wchar_t* name);

// A function of a DLL of the system directory, or null.
template <typename Function>
Function SystemFunction(const wchar_t* dll, const char* name) {
  const HMODULE module = SystemDll(dll);
  if (!module) return nullptr;
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// Loads the common controls in the version the program's manifest names
// (side by side, never from the program's folder) and registers their
// window classes.
void InitCommonControls95();

}  // namespace platform
