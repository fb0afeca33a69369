// The file service on Windows, its folder queries and first-match search:
// the system folder through GetSystemDirectoryA, the program's folder, and
// FindFirstFileW. The steps through handles: FileHandles_win.cpp and
// FileSecurity_win.cpp.
#include <string>

#include "win32/Ansi_win.h"
#include "win32/FileHandles_win.h"
#include "win32/Handles_win.h"
#include "win32/Services_win.h"

namespace platform {

std::wstring Win32Fs::SystemDirectoryBuffer(uint32_t size) {
  std::string buffer(size, ' ');
  GetSystemDirectoryA(buffer.data(), size);
  return FromAnsi(buffer.data(), buffer.size());
}

std::wstring Win32Fs::ProgramDir() {
  std::wstring path(32768, L'\0');
  const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  path.resize(length);
  const size_t slash = path.rfind(L'\\');
  if (slash == std::wstring::npos) return path;
  std::wstring dir = path.substr(0, slash);
  if (dir.size() == 2 && dir[1] == L':') dir += L'\\';  // a drive root keeps its backslash
  return dir;
}

uint32_t Win32Fs::FindEntries(const std::wstring& pattern,
                              const std::function<bool(const DirEntry&)>& visit) {
  WIN32_FIND_DATAW data;
  FindHandle find(FindFirstFileW(pattern.c_str(), &data));
  if (!find) {
    // No match: some file systems answer "no more files" instead.
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_NO_MORE_FILES ? kErrorSuccess : error;
  }
  do {
    // dwReserved0 holds the reparse tag of a reparse point.
    if (!visit(DirEntry{data.cFileName, AttributesAsSeen(data.dwFileAttributes, data.dwReserved0)}))
      return kErrorSuccess;
  } while (FindNextFileW(find.get(), &data));
  const DWORD error = GetLastError();
  return error == ERROR_NO_MORE_FILES ? kErrorSuccess : error;
}

Files& Win32Files() {
  static Win32Fs files;
  return files;
}

}  // namespace platform
