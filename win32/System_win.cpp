// The system service on Windows: local time in the user's formats, the
// version, the system's texts for error codes and the rights in force.
#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "win32/Services_win.h"
// After windows.h, which it needs.
#include <sddl.h>

#include "win32/Handles_win.h"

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

// SHA-256 needs the AES provider: on Windows XP SP3 it is named
// "... (Prototype)", from Vista on without it. A provider of the right
// type answers either name where the other is missing.
const wchar_t* const kAesProviders[] = {
    L"Microsoft Enhanced RSA and AES Cryptographic Provider",
    L"Microsoft Enhanced RSA and AES Cryptographic Provider (Prototype)", nullptr};
constexpr ALG_ID kSha256 = ALG_CLASS_HASH | ALG_TYPE_ANY | 12;  // CALG_SHA_256
constexpr DWORD kProvRsaAes = 24;                               // PROV_RSA_AES

// The privileges that loading and unloading a user's hive needs, as bits of
// the mask that EnableHivePrivileges hands out.
const wchar_t* const kHivePrivileges[] = {SE_BACKUP_NAME, SE_RESTORE_NAME};

// Turns one privilege of the process on or off. *changed tells whether it
// was in the other state before.
DWORD SetPrivilege(HANDLE token, const wchar_t* name, bool on, bool* changed) {
  TOKEN_PRIVILEGES wanted{};
  wanted.PrivilegeCount = 1;
  if (!LookupPrivilegeValueW(nullptr, name, &wanted.Privileges[0].Luid)) return GetLastError();
  wanted.Privileges[0].Attributes = on ? SE_PRIVILEGE_ENABLED : 0;
  TOKEN_PRIVILEGES before{};
  DWORD size = sizeof before;
  if (!AdjustTokenPrivileges(token, FALSE, &wanted, sizeof before, &before, &size))
    return GetLastError();
  // Success without the privilege in the token is reported only here.
  const DWORD error = GetLastError();
  if (error == ERROR_NOT_ALL_ASSIGNED) return error;
  // Windows lists the privilege in the previous state only when the call
  // changed it; Wine lists it always, with the state it had.
  const bool wasOn =
      before.PrivilegeCount == 0 ? on : (before.Privileges[0].Attributes & SE_PRIVILEGE_ENABLED);
  *changed = wasOn != on;
  return ERROR_SUCCESS;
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

  uint32_t EnableHivePrivileges(uint32_t* enabled) override {
    *enabled = 0;
    KernelHandle token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY,
                          token.Receive()))
      return GetLastError();
    for (uint32_t i = 0; i < std::size(kHivePrivileges); ++i) {
      bool changed = false;
      const DWORD error = SetPrivilege(token.get(), kHivePrivileges[i], true, &changed);
      if (error != ERROR_SUCCESS) {
        RestorePrivileges(*enabled);
        *enabled = 0;
        return error;
      }
      if (changed) *enabled |= 1u << i;
    }
    return ERROR_SUCCESS;
  }

  void RestorePrivileges(uint32_t enabled) override {
    if (!enabled) return;
    KernelHandle token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY,
                          token.Receive()))
      return;
    for (uint32_t i = 0; i < std::size(kHivePrivileges); ++i) {
      bool changed = false;
      if (enabled & (1u << i)) SetPrivilege(token.get(), kHivePrivileges[i], false, &changed);
    }
  }

  std::wstring AccountName(const std::wstring& sid) override {
    LocalMemory<PSID> binary;
    if (!ConvertStringSidToSidW(sid.c_str(), binary.Receive())) return std::wstring();
    wchar_t name[256] = {};
    wchar_t domain[256] = {};
    DWORD nameChars = static_cast<DWORD>(std::size(name));
    DWORD domainChars = static_cast<DWORD>(std::size(domain));
    SID_NAME_USE use = SidTypeUnknown;
    const BOOL found =
        LookupAccountSidW(nullptr, binary.get(), name, &nameChars, domain, &domainChars, &use);
    if (!found || !name[0]) return std::wstring();
    return domain[0] ? std::wstring(domain) + L"\\" + name : std::wstring(name);
  }

  std::wstring OwnSid() override {
    KernelHandle token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.Receive())) return {};
    DWORD size = 0;
    GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
    std::vector<ULONGLONG> user(size / sizeof(ULONGLONG) + 1);
    LocalMemory<wchar_t*> text;
    if (!GetTokenInformation(token.get(), TokenUser, user.data(), size, &size) ||
        !ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid,
                                text.Receive()))
      return {};
    return text.get();
  }

  uint32_t Sha256(const std::string& data, std::string* digest) override {
    CryptProvider provider;
    DWORD error = NTE_PROV_TYPE_NOT_DEF;
    for (const wchar_t* const* name = kAesProviders; *name; ++name) {
      // No key container: the digest needs none, and a standard user may
      // have none.
      if (CryptAcquireContextW(provider.Receive(), nullptr, *name, kProvRsaAes,
                               CRYPT_VERIFYCONTEXT | CRYPT_SILENT))
        break;
      error = GetLastError();
    }
    if (!provider.get()) return error;
    CryptHash hash;
    if (!CryptCreateHash(provider.get(), kSha256, 0, 0, hash.Receive())) return GetLastError();
    // In pieces that a DWORD can count.
    for (size_t at = 0; at < data.size();) {
      const DWORD piece = static_cast<DWORD>(std::min<size_t>(data.size() - at, 1u << 20));
      if (!CryptHashData(hash.get(), reinterpret_cast<const BYTE*>(data.data() + at), piece, 0))
        return GetLastError();
      at += piece;
    }
    BYTE value[32];
    DWORD size = sizeof value;
    if (!CryptGetHashParam(hash.get(), HP_HASHVAL, value, &size, 0)) return GetLastError();
    if (size != sizeof value) return static_cast<uint32_t>(NTE_BAD_HASH);
    digest->assign(reinterpret_cast<const char*>(value), size);
    return kErrorSuccess;
  }
};

}  // namespace

System& Win32System() {
  static Win32Sys system;
  return system;
}

Services Win32Services() { return {&Win32Registry(), &Win32Files(), nullptr, &Win32System()}; }

}  // namespace platform
