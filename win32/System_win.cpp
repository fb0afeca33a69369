// The system service on Windows: local time in the user's formats, the
// version, the system's texts for error codes, the rights in force and the
// lock of the runs over every profile (RunLock_win.cpp).
#include <iterator>
#include <string>

#include "win32/Ansi_win.h"
#include "win32/Handles_win.h"
#include "win32/RunLock_win.h"
#include "win32/Services_win.h"

namespace platform {

namespace {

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

// TOKEN_ELEVATION, which the headers show only for Vista and later.
constexpr int kTokenElevation = 20;
struct TokenElevation {
  DWORD elevated;
};

// Whether the token has the Administrators group in force (on XP, an
// administrator's program has all of its rights).
bool InAdministrators() {
  SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
  AllocatedSid administrators;
  if (!AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0,
                                0, 0, 0, 0, administrators.Receive()))
    return false;
  BOOL member = FALSE;
  return CheckTokenMembership(nullptr, administrators.get(), &member) && member;
}

class Win32Sys final : public System {
 public:
  LocalTime Now() override {
    SYSTEMTIME st;
    GetLocalTime(&st);
    return {st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond};
  }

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
    static_assert(sizeof(OSVERSIONINFOA) == 148, "the plain layout, not OSVERSIONINFOEXA");
    OSVERSIONINFOA info{};
    info.dwOSVersionInfoSize = 148;
    // Deprecated for newer programs, but it answers what this one needs.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    const BOOL ok = GetVersionExA(&info);
#pragma GCC diagnostic pop
    if (!ok) return false;
    *version = {info.dwMajorVersion, info.dwMinorVersion, info.dwBuildNumber, info.dwPlatformId};
    return true;
  }

  std::wstring ErrorText(uint32_t code) override {
    wchar_t buffer[512] = {};
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                       buffer, static_cast<DWORD>(std::size(buffer)), nullptr);
    std::wstring text(buffer, length);
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' '))
      text.pop_back();
    return text;
  }

  bool Elevated() override {
    KernelHandle token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.Receive())) return false;
    TokenElevation elevation{};
    DWORD size = 0;
    // Vista and later know the elevation; XP refuses the question.
    if (GetTokenInformation(token.get(), static_cast<TOKEN_INFORMATION_CLASS>(kTokenElevation),
                            &elevation, sizeof elevation, &size))
      return elevation.elevated != 0;
    return InAdministrators();
  }

  std::string Utf8(const std::wstring& text) override { return ToCodePage(text, CP_UTF8); }

  std::wstring ComputerName() override {
    wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    return GetComputerNameW(name, &size) ? std::wstring(name, size) : std::wstring();
  }
  LockTaken TakeRunLock(uint32_t waitMs, RunLock* lock) override {
    return handles::TakeRunLock(waitMs, lock);
  }
  void ReleaseRunLock(RunLock lock) override { handles::ReleaseRunLock(lock); }
};

}  // namespace

System& Win32System() {
  static Win32Sys system;
  return system;
}

Services Win32Services() {
  return {&Win32Registry(), &Win32Files(), nullptr, &Win32System(), &Win32Accounts()};
}

}  // namespace platform
