// The accounts on Windows: the process token's user and its backup and
// restore privileges, and the names the system keeps for SIDs.
#include <iterator>
#include <string>
#include <vector>

#include "win32/Services_win.h"
// After windows.h, which it needs.
#include <sddl.h>

#include "win32/Handles_win.h"

namespace platform {

namespace {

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

class Win32Acct final : public Accounts {
 public:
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
};

}  // namespace

Accounts& Win32Accounts() {
  static Win32Acct accounts;
  return accounts;
}

}  // namespace platform
