// The system in the tests: a clock that stands still, German short formats,
// a chosen Windows version and German texts for the error codes in use.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/System.h"

namespace fake {

class FakeSystem final : public platform::System {
 public:
  void SetNow(const platform::LocalTime& t) { now_ = t; }
  void SetElevated(bool elevated) { elevated_ = elevated; }
  void SetOsVersion(const platform::OsVersion& v, bool succeeds = true) {
    os_ = v;
    versionSucceeds_ = succeeds;
  }

  platform::LocalTime Now() override { return now_; }
  std::wstring DateText(const platform::LocalTime& t) override;
  std::wstring TimeText(const platform::LocalTime& t) override;
  bool GetVersion(platform::OsVersion* version) override;
  std::wstring ErrorText(uint32_t code) override;
  bool Elevated() override { return elevated_; }
  uint32_t Sha256(const std::string& data, std::string* digest) override;

  // The crypto API fails with error (a system without the AES provider).
  void FailDigest(uint32_t error) { digestError_ = error; }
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
  platform::LocalTime now_{2002, 3, 12, 14, 3, 22};
  platform::OsVersion os_{5, 1, 2600, 2};
  bool versionSucceeds_ = true;
  bool elevated_ = true;
  uint32_t digestError_ = 0;
  bool privilegesInToken_ = true;
  uint32_t enabledPrivileges_ = 0;
  std::map<std::wstring, std::wstring> accounts_;
  std::wstring ownSid_ = L"S-1-5-18";
};

}  // namespace fake
