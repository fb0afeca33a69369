// The fake accounts: the two hive privileges as two bits, on or off.
#include "tests/fake/FakeAccounts.h"

namespace fake {

uint32_t FakeAccounts::EnableHivePrivileges(uint32_t* enabled) {
  *enabled = 0;
  if (!privilegesInToken_) return 1300;  // ERROR_NOT_ALL_ASSIGNED
  *enabled = 3 & ~enabledPrivileges_;
  enabledPrivileges_ = 3;
  return 0;
}

std::wstring FakeAccounts::AccountName(const std::wstring& sid) {
  auto found = accounts_.find(sid);
  return found == accounts_.end() ? std::wstring() : found->second;
}

}  // namespace fake
