// The accounts as the program meets them: the one it runs as, the names of
// the others, and the two privileges of its token that loading and unloading
// a user's hive needs (/allusers).
#pragma once

#include <cstdint>
#include <string>

namespace platform {

class Accounts {
 public:
  virtual ~Accounts() = default;
  // Enables the backup and restore privileges that loading and unloading a
  // user's hive needs; *enabled gets those that were off before, 0 or the
  // error. RestorePrivileges turns exactly those off again.
  virtual uint32_t EnableHivePrivileges(uint32_t* enabled) = 0;
  virtual void RestorePrivileges(uint32_t enabled) = 0;
  // LookupAccountSidW for a SID in its text form: "DOMAIN\user", or just
  // the name when there is no domain; empty when the system has no name.
  virtual std::wstring AccountName(const std::wstring& sid) = 0;
  // The SID of the account the program runs as, in text form; empty when
  // it cannot be read.
  virtual std::wstring OwnSid() = 0;
};

}  // namespace platform
