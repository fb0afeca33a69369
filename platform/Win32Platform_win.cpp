// Win32 implementation of the platform seam: registry through the advapi32
// A functions, files through the W functions, shell, message boxes, clock.
#include "platform/Win32Platform_win.h"

#include <shellapi.h>

#include <iterator>
#include <string>

#include "platform/Platform.h"
#include "platform/win/Handles_win.h"
#include "platform/win/MessageLoop_win.h"
#include "progress/ProgressBarForm_win.h"

namespace platform {

namespace {

// WideCharToMultiByte runs twice: without a buffer it only returns the byte count, then it fills a
// string of that size. The length is passed explicitly, so no terminator is counted; std::string
// adds its own for c_str(). Characters missing from the ANSI code page are replaced by a
// substitute, so the conversion can lose information.
std::string ToAnsi(const std::wstring& text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length =
      WideCharToMultiByte(CP_ACP, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string ansi(length, '\0');
  WideCharToMultiByte(CP_ACP, 0, text.data(), size, ansi.data(), length, nullptr, nullptr);
  return ansi;
}

// Converts `size` bytes, NULs included.
std::wstring FromAnsi(const char* text, size_t size) {
  // MultiByteToWideChar treats a length of 0 as an error, so an empty input is answered here.
  if (size == 0) return {};
  const int bytes = static_cast<int>(size);
  const int length = MultiByteToWideChar(CP_ACP, 0, text, bytes, nullptr, 0);
  std::wstring wide(length, L'\0');
  MultiByteToWideChar(CP_ACP, 0, text, bytes, wide.data(), length);
  return wide;
}

HKEY AsHkey(RegKey key) { return reinterpret_cast<HKEY>(key); }

// 0 when a file call succeeded, else the error it left.
uint32_t ResultOf(BOOL ok) { return ok ? kErrorSuccess : GetLastError(); }

// The day of the week and the milliseconds stay 0. The date formatting works out the weekday
// itself, so DateText needs no more than this.
SYSTEMTIME ToSystemTime(const LocalTime& t) {
  SYSTEMTIME st{};
  st.wYear = static_cast<WORD>(t.year);
  st.wMonth = static_cast<WORD>(t.month);
  st.wDay = static_cast<WORD>(t.day);
  st.wHour = static_cast<WORD>(t.hour);
  st.wMinute = static_cast<WORD>(t.minute);
  st.wSecond = static_cast<WORD>(t.second);
  return st;
}

class Win32 final : public Platform {
 public:
  // On failure *key becomes 0, so no stale handle reaches the caller. A key that did open has to
  // be given back through RegClose.
  long RegOpen(uint32_t hive, const std::wstring& path, uint32_t options, uint32_t access,
               RegKey* key) override {
    HKEY opened = nullptr;
    const LONG status =
        RegOpenKeyExA(HiveKey(hive), ToAnsi(path).c_str(), options, access, &opened);
    *key = status == ERROR_SUCCESS ? reinterpret_cast<RegKey>(opened) : 0;
    return status;
  }

  // With a null data pointer the call reports the type without copying the value, so a long value
  // does not end in "more data". *type is written on failure too; look at the status first.
  long RegQueryValue(RegKey key, const std::wstring& name, uint32_t* type) override {
    DWORD valueType = 0;
    DWORD size = 0;
    const LONG status =
        RegQueryValueExA(AsHkey(key), ToAnsi(name).c_str(), nullptr, &valueType, nullptr, &size);
    *type = valueType;
    return status;
  }

  // The longest name is counted without its terminator: if it reports 10, RegEnumKey needs a
  // bufferChars of at least 11.
  long RegQueryInfo(RegKey key, uint32_t* subKeys, uint32_t* maxSubKeyLen) override {
    DWORD count = 0;
    DWORD longest = 0;
    const LONG status = RegQueryInfoKeyA(AsHkey(key), nullptr, nullptr, nullptr, &count, &longest,
                                         nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    *subKeys = count;
    *maxSubKeyLen = longest;
    return status;
  }

  long RegEnumKey(RegKey key, uint32_t index, uint32_t bufferChars, std::wstring* name) override {
    // A buffer of blanks whose first `length` characters are the name, as
    // the call leaves them, whether or not it succeeded.
    std::string buffer(bufferChars, ' ');
    // Goes in as the room including the terminator and comes back as the name's length without it:
    // 11 in, 10 out for a name of ten bytes. The smaller of the two is used below, so FromAnsi
    // never reads past the buffer.
    DWORD length = bufferChars;
    FILETIME written{};
    const LONG status = RegEnumKeyExA(AsHkey(key), index, buffer.data(), &length, nullptr, nullptr,
                                      nullptr, &written);
    *name = FromAnsi(buffer.data(), length < bufferChars ? length : bufferChars);
    return status;
  }

  // Windows refuses to delete a key that still has subkeys, so a tree has to be removed from its
  // leaves upwards.
  long RegDeleteKey(RegKey key, const std::wstring& subKey) override {
    return RegDeleteKeyA(AsHkey(key), ToAnsi(subKey).c_str());
  }

  long RegDeleteValue(RegKey key, const std::wstring& name) override {
    return RegDeleteValueA(AsHkey(key), ToAnsi(name).c_str());
  }

  void RegClose(RegKey key) override { RegCloseKey(AsHkey(key)); }

  // Returns the whole buffer, not just the path: the path, its NUL, then whatever filled the rest.
  // The caller has to cut the text at the first NUL.
  std::wstring SystemDirectoryBuffer(uint32_t size) override {
    std::string buffer(size, ' ');
    GetSystemDirectoryA(buffer.data(), size);
    return FromAnsi(buffer.data(), buffer.size());
  }

  std::wstring ProgramDir() override {
    // 32768 characters hold the longest path Windows allows, so the name is not cut short. If the
    // call fails, length is 0 and the empty path is returned below, as it has no backslash.
    std::wstring path(32768, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    path.resize(length);
    // "C:\Tools\app.exe" gives "C:\Tools". "C:\app.exe" gives "C:" first, which would mean the
    // current folder of that drive, hence the backslash added below.
    const size_t slash = path.rfind(L'\\');
    if (slash == std::wstring::npos) return path;
    std::wstring dir = path.substr(0, slash);
    if (dir.size() == 2 && dir[1] == L':') dir += L'\\';  // a drive root keeps its backslash
    return dir;
  }

  // Hands over the entries as the system lists them, "." and ".." included. A visit that returns
  // false ends the search early, which counts as success, and so does a pattern without matches.
  uint32_t FindEntries(const std::wstring& pattern,
                       const std::function<bool(const DirEntry&)>& visit) override {
    WIN32_FIND_DATAW data;
    FindHandle find(FindFirstFileW(pattern.c_str(), &data));
    if (!find) {
      // No match: some file systems answer "no more files" instead.
      const DWORD error = GetLastError();
      return error == ERROR_FILE_NOT_FOUND || error == ERROR_NO_MORE_FILES ? kErrorSuccess : error;
    }
    // FindFirstFileW has already fetched the first entry, so it is visited before FindNextFileW is
    // asked for another.
    do {
      if (!visit(DirEntry{data.cFileName, data.dwFileAttributes})) return kErrorSuccess;
    } while (FindNextFileW(find.get(), &data));
    // Read before find closes its handle, since a later call could change the last error. "No more
    // files" is the normal end of the loop.
    const DWORD error = GetLastError();
    return error == ERROR_NO_MORE_FILES ? kErrorSuccess : error;
  }

  uint32_t GetAttributes(const std::wstring& path, uint32_t* attributes) override {
    const DWORD found = GetFileAttributesW(path.c_str());
    if (found == INVALID_FILE_ATTRIBUTES) return GetLastError();
    *attributes = found;
    return kErrorSuccess;
  }

  uint32_t SetAttributes(const std::wstring& path, uint32_t attributes) override {
    return ResultOf(SetFileAttributesW(path.c_str(), attributes));
  }

  // FALSE lets the copy replace an existing file. A read-only or hidden target still makes it fail
  // with "access denied".
  uint32_t CopyFileOver(const std::wstring& from, const std::wstring& to) override {
    return ResultOf(CopyFileW(from.c_str(), to.c_str(), FALSE));
  }

  // A read-only file is refused; its attribute has to be cleared through SetAttributes first.
  uint32_t DeleteFile(const std::wstring& path) override {
    return ResultOf(DeleteFileW(path.c_str()));
  }

  uint32_t CreateDir(const std::wstring& path) override {
    return ResultOf(CreateDirectoryW(path.c_str(), nullptr));
  }

  // Only an empty folder can be removed, so its entries have to go first.
  uint32_t RemoveDir(const std::wstring& path) override {
    return ResultOf(RemoveDirectoryW(path.c_str()));
  }

  // System messages may contain inserts such as %1, and no arguments are passed here, so they must
  // be left unexpanded. A code without a message gives an empty text.
  std::wstring ErrorText(uint32_t code) override {
    wchar_t buffer[512] = {};
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                       buffer, static_cast<DWORD>(std::size(buffer)), nullptr);
    std::wstring text(buffer, length);
    // System messages end in a line break: "Access is denied." arrives with "\r\n" behind it,
    // which would show up inside a longer sentence.
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' '))
      text.pop_back();
    return text;
  }

  void ShellOpen(const std::wstring& target, int show) override {
    ShellExecuteA(GetDesktopWindow(), "Open", ToAnsi(target).c_str(), nullptr, nullptr, show);
  }

  int MessageBox(const std::wstring& text, uint32_t flags) override {
    // Owned by the active window of this thread, so it is modal to it;
    // without one the box is modal to all of the program's windows.
    const HWND owner = GetActiveWindow();
    const UINT style = flags | (owner ? 0 : MB_TASKMODAL);
    return MessageBoxW(owner, text.c_str(), L"Tilvaro", style);
  }

  LocalTime Now() override {
    SYSTEMTIME st;
    GetLocalTime(&st);
    return {st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond};
  }

  // Uses the user's own short date format. The buffer starts zeroed, so a date the system rejects
  // gives an empty text.
  std::wstring DateText(const LocalTime& t) override {
    const SYSTEMTIME st = ToSystemTime(t);
    wchar_t buffer[128] = {};
    GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &st, nullptr, buffer,
                   static_cast<int>(std::size(buffer)));
    return buffer;
  }

  std::wstring TimeText(const LocalTime& t) override {
    const SYSTEMTIME st = ToSystemTime(t);
    wchar_t buffer[128] = {};
    GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &st, nullptr, buffer,
                   static_cast<int>(std::size(buffer)));
    return buffer;
  }

  bool GetVersion(OsVersion* version) override {
    // Five 4-byte fields and 128 characters make 20 + 128 = 148 bytes. The call tells the plain
    // layout from the extended one by this size, so it has to be set before the call.
    static_assert(sizeof(OSVERSIONINFOA) == 148, "the plain layout, not OSVERSIONINFOEXA");
    OSVERSIONINFOA info{};
    info.dwOSVersionInfoSize = 148;
    // Deprecated for newer programs, but it answers what this one needs.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    const BOOL ok = GetVersionExA(&info);
#pragma GCC diagnostic pop
    // *version keeps its old content on failure. On Windows 8.1 and later the numbers depend on
    // the program's manifest, and without a matching entry an older version is reported.
    if (!ok) return false;
    *version = {info.dwMajorVersion, info.dwMinorVersion, info.dwBuildNumber, info.dwPlatformId};
    return true;
  }

  // The result can be dropped: on WM_QUIT the pump posts the message again, so the outer loop
  // still ends. Window handlers run inside this call and may change the caller's state.
  void ProcessPendingMessages() override { PumpPendingMessages(); }

  std::unique_ptr<ProgressWindow> OpenProgressWindow() override {
    return progress::OpenProgressBarForm();
  }
};

}  // namespace

// Built on the first call and kept until the process ends, so the reference may be stored.
Platform& Win32Platform() {
  static Win32 platform;
  return platform;
}

}  // namespace platform
