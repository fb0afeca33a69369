// Accounts contract: the hive privileges turned on and off again exactly as
// they were, and the names of accounts, as LookupAccountSidW gives them.
#include <gtest/gtest.h>

#include <string>

#include "ContractWorld.h"
#include "platform/Platform.h"

namespace {

using platform::Acct;

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

TEST(AccountsContract, PrivilegesAreTurnedOffAgainAsTheyWere) {
  auto world = contract::MakeWorld();
  // Each call reports only what it turned on, so a second one turns on
  // nothing and its restoration leaves the first one's in force.
  uint32_t first = 0;
  uint32_t second = 0;
  ASSERT_EQ(Acct().EnableHivePrivileges(&first), 0u);
  ASSERT_EQ(Acct().EnableHivePrivileges(&second), 0u);
  EXPECT_EQ(second, 0u);
  Acct().RestorePrivileges(second);
  Acct().RestorePrivileges(first);
  uint32_t again = 0;
  ASSERT_EQ(Acct().EnableHivePrivileges(&again), 0u);
  EXPECT_EQ(again, first);
  Acct().RestorePrivileges(again);
}

TEST(AccountsContract, NamesOfAccounts) {
  auto world = contract::MakeWorld();
  // The account that runs the program has a SID and a name.
  const std::wstring own = Acct().OwnSid();
  EXPECT_EQ(own.rfind(L"S-1-5-", 0), 0u) << Narrow(own);
  EXPECT_FALSE(Acct().AccountName(own).empty()) << Narrow(own);
  // SYSTEM is "SYSTEM" in its domain ("NT-AUTORITÄT" on a German Windows).
  const std::wstring system = Acct().AccountName(L"S-1-5-18");
  const std::wstring suffix = L"\\SYSTEM";
  EXPECT_TRUE(system.size() > suffix.size() &&
              system.compare(system.size() - suffix.size(), suffix.size(), suffix) == 0)
      << Narrow(system);
  // A SID that no account has is named by nobody, and neither is a text
  // that is no SID.
  EXPECT_EQ(Acct().AccountName(L"S-1-5-21-1-2-3-4242"), L"");
  EXPECT_EQ(Acct().AccountName(L"not a SID"), L"");
}

}  // namespace
