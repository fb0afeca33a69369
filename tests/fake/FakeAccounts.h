// The accounts in the tests: names set per SID, the account the program
// runs as (SYSTEM unless a test says otherwise), and a token whose backup
// and restore privileges are either there to enable or missing, as in a
// standard user's token.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "platform/Accounts.h"

namespace fake {

class FakeAccounts final : public platform::Accounts {
 public:
  uint32_t EnableHivePrivileges(uint32_t* enabled) override;
  void RestorePrivileges(uint32_t enabled) override { enabledPrivileges_ &= ~enabled; }
  std::wstring AccountName(const std::wstring& sid) override;
  std::wstring OwnSid() override { return ownSid_; }

  // A standard user's token lacks the backup and restore privileges.
  void SetHivePrivilegesInToken(bool held) { privilegesInToken_ = held; }
  bool HivePrivilegesOn() const { return enabledPrivileges_ == 3; }
  // Whether any privilege is still on that the program turned on.
  uint32_t EnabledPrivileges() const { return enabledPrivileges_; }
  void SetAccountName(const std::wstring& sid, const std::wstring& name) { accounts_[sid] = name; }
  // The account the program runs as (default: SYSTEM).
  void SetOwnSid(const std::wstring& sid) { ownSid_ = sid; }

 private:
  bool privilegesInToken_ = true;
  uint32_t enabledPrivileges_ = 0;
  std::map<std::wstring, std::wstring> accounts_;
  std::wstring ownSid_ = L"S-1-5-18";
};

}  // namespace fake
