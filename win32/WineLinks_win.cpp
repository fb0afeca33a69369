// Telling a Unix link under Wine by the name Wine reports for its handle
// (see WineLinks_win.h).
#include "win32/WineLinks_win.h"

#include <vector>

#include "win32/Nt_win.h"

namespace platform::handles {

namespace {

void* Export(const wchar_t* module, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(module), name));
}

// A volume path as Wine reports it: without case, and without the blanks
// and dots at the end of each name, which Wine leaves out.
std::wstring Comparable(const std::wstring& path) {
  std::wstring result;
  size_t start = 0;
  for (;;) {
    const size_t slash = path.find(L'\\', start);
    std::wstring part = path.substr(start, slash == std::wstring::npos ? slash : slash - start);
    while (!part.empty() && (part.back() == L'.' || part.back() == L' ')) part.pop_back();
    result += part;
    if (slash == std::wstring::npos) break;
    if (result.empty() || result.back() != L'\\') result += L'\\';  // "a\ .\b" reads "a\b"
    start = slash + 1;
  }
  while (result.size() > 1 && result.back() == L'\\') result.pop_back();
  if (!result.empty()) CharUpperBuffW(result.data(), static_cast<DWORD>(result.size()));
  return result;
}

}  // namespace

bool OnWine() {
  static const bool wine = Export(L"ntdll.dll", "wine_get_version") != nullptr;
  return wine;
}

bool RedirectedWow64() {
  static const bool redirected = [] {
    using IsWow64Fn = BOOL(WINAPI*)(HANDLE, PBOOL);
    const auto isWow64 = reinterpret_cast<IsWow64Fn>(Export(L"kernel32.dll", "IsWow64Process"));
    BOOL wow64 = FALSE;
    return isWow64 && isWow64(GetCurrentProcess(), &wow64) && wow64;
  }();
  return redirected;
}

std::wstring Wow64View(const std::wstring& path) {
  if (!RedirectedWow64()) return path;
  using Wow64DirFn = UINT(WINAPI*)(LPWSTR, UINT);
  const auto wow64Dir =
      reinterpret_cast<Wow64DirFn>(Export(L"kernel32.dll", "GetSystemWow64DirectoryW"));
  wchar_t system[MAX_PATH] = {};
  wchar_t wow64[MAX_PATH] = {};
  if (!wow64Dir || !GetSystemDirectoryW(system, MAX_PATH) || !wow64Dir(wow64, MAX_PATH))
    return path;
  const std::wstring from = system;
  if (path.size() < from.size() ||
      CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE, path.c_str(), static_cast<int>(from.size()),
                     from.c_str(), static_cast<int>(from.size())) != CSTR_EQUAL)
    return path;
  if (path.size() > from.size() && path[from.size()] != L'\\') return path;
  return wow64 + path.substr(from.size());
}

bool NameOf(HANDLE handle, std::wstring* name) {
  // Asked once per folder of a walk: a buffer for the usual lengths on the
  // stack, the longest name a path can have only when that is too small.
  constexpr NTSTATUS kStatusBufferOverflow = static_cast<NTSTATUS>(0x80000005);
  ULONGLONG small[(sizeof(ULONG) + 520 * sizeof(wchar_t)) / 8 + 1];
  std::vector<ULONGLONG> large;
  void* buffer = small;
  ULONG size = sizeof small;
  IO_STATUS_BLOCK io{};
  NTSTATUS status = NtQueryInformationFile(handle, &io, buffer, size, FileNameInformation);
  if (status == kStatusBufferOverflow) {
    large.resize((sizeof(ULONG) + 32767 * sizeof(wchar_t)) / 8 + 1);
    buffer = large.data();
    size = static_cast<ULONG>(large.size() * sizeof(ULONGLONG));
    status = NtQueryInformationFile(handle, &io, buffer, size, FileNameInformation);
  }
  if (status != kStatusSuccess) return false;
  const auto* info = static_cast<const FILE_NAME_INFORMATION*>(buffer);
  name->assign(info->FileName, info->FileNameLength / sizeof(wchar_t));
  return true;
}

bool LeadsElsewhere(HANDLE handle, const std::wstring& expected) {
  std::wstring actual;
  return !NameOf(handle, &actual) || Comparable(actual) != Comparable(expected);
}

}  // namespace platform::handles
