// Registry routines beyond what the contract tests check on Windows: keys
// are always closed again, a top-level key is deleted in the hive itself,
// the order in which a tree goes, and trees deeper than Windows allows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "keys/RegistryKeys.h"
#include "tests/fake/Fakes.h"

namespace {

using namespace keys;
using platform::kHkeyCurrentUser;
using platform::kHkeyLocalMachine;

class RegistryTest : public ::testing::Test {
 protected:
  void ExpectAllKeysClosed() {
    EXPECT_EQ(0, fakes.registry.OpenKeyCount());
    EXPECT_EQ(0, fakes.registry.BadCloseCount());
  }
  fake::Fakes fakes;
};

TEST_F(RegistryTest, EveryRoutineClosesWhatItOpened) {
  fakes.registry.AddKey(kHkeyCurrentUser, L"Software\\Cydoor\\Sub");
  fakes.registry.SetValue(kHkeyCurrentUser, L"Software\\Cydoor", L"v");
  fakes.registry.AddRegLink(kHkeyCurrentUser, L"Software\\Cydoor\\Link", kHkeyCurrentUser,
                            L"Software\\X");
  fakes.registry.AddKey(kHkeyCurrentUser, L"Software\\X");

  EXPECT_TRUE(RegistryKeyExists(kHkeyCurrentUser, L"Software\\Cydoor"));
  EXPECT_TRUE(RegistryValueExists(kHkeyCurrentUser, L"Software\\Cydoor", L"v"));
  EXPECT_EQ(2u, ListRegistrySubKeys(kHkeyCurrentUser, L"Software\\Cydoor").size());
  DeleteRegistryValue(kHkeyCurrentUser, L"Software\\Cydoor", L"v");
  DeleteRegistryKey(kHkeyCurrentUser, L"Software\\Cydoor", L"Sub");
  DeleteRegistryTree(kHkeyCurrentUser, L"Software\\Cydoor", L"");
  DeleteRegistryTree(kHkeyCurrentUser, L"Software\\Missing", L"");
  ExpectAllKeysClosed();
}

TEST_F(RegistryTest, TopLevelKeyIsDeletedInTheHive) {
  fakes.registry.AddKey(kHkeyCurrentUser, L"Cydoor");
  fakes.registry.AddKey(kHkeyCurrentUser, L"Software\\Cydoor");
  DeleteRegistryKey(kHkeyCurrentUser, L"Cydoor", L"");
  EXPECT_FALSE(fakes.registry.KeyExists(kHkeyCurrentUser, L"Cydoor"));
  EXPECT_TRUE(fakes.registry.KeyExists(kHkeyCurrentUser, L"Software\\Cydoor"));
  ExpectAllKeysClosed();
}

// Children go before their parent and a refusal stops nothing else: with
// A\D locked, A\B\C and A\B still go, A stays because D is left in it.
TEST_F(RegistryTest, TreeGoesChildrenFirstAndPastARefusal) {
  fakes.registry.AddKey(kHkeyCurrentUser, L"Software\\A\\B\\C");
  fakes.registry.AddKey(kHkeyCurrentUser, L"Software\\A\\D");
  fakes.registry.AddKey(kHkeyCurrentUser, L"Software\\A\\E");
  fakes.registry.MakeKeyUnwritable(kHkeyCurrentUser, L"Software\\A\\D");

  DeleteRegistryTree(kHkeyCurrentUser, L"Software\\A", L"");
  EXPECT_FALSE(fakes.registry.KeyExists(kHkeyCurrentUser, L"Software\\A\\B"));
  EXPECT_FALSE(fakes.registry.KeyExists(kHkeyCurrentUser, L"Software\\A\\E"));
  EXPECT_TRUE(fakes.registry.KeyExists(kHkeyCurrentUser, L"Software\\A\\D"));
  EXPECT_TRUE(fakes.registry.KeyExists(kHkeyCurrentUser, L"Software\\A"));
  ExpectAllKeysClosed();
}

TEST_F(RegistryTest, UnreadableKeyCountsAsAbsentAndStays) {
  fakes.registry.AddKey(kHkeyLocalMachine, L"Software\\Locked\\Inner");
  fakes.registry.SetValue(kHkeyLocalMachine, L"Software\\Locked", L"Cydoor");
  fakes.registry.MakeKeyUnreadable(kHkeyLocalMachine, L"Software\\Locked");

  EXPECT_FALSE(RegistryKeyExists(kHkeyLocalMachine, L"Software\\Locked"));
  EXPECT_FALSE(RegistryValueExists(kHkeyLocalMachine, L"Software\\Locked", L"Cydoor"));
  EXPECT_TRUE(ListRegistrySubKeys(kHkeyLocalMachine, L"Software\\Locked").empty());
  DeleteRegistryTree(kHkeyLocalMachine, L"Software\\Locked", L"");
  EXPECT_TRUE(fakes.registry.KeyExists(kHkeyLocalMachine, L"Software\\Locked\\Inner"));
  ExpectAllKeysClosed();
}

// A link as the very key to delete: neither it nor anything it leads to goes.
TEST_F(RegistryTest, LinkNamedAsTheTreeIsLeftAlone) {
  fakes.registry.AddKey(kHkeyLocalMachine, L"Software\\Real\\Child");
  fakes.registry.AddRegLink(kHkeyCurrentUser, L"Software\\Cydoor", kHkeyLocalMachine,
                            L"Software\\Real");
  DeleteRegistryTree(kHkeyCurrentUser, L"Software\\Cydoor", L"");
  EXPECT_TRUE(fakes.registry.KeyExists(kHkeyLocalMachine, L"Software\\Real\\Child"));
  EXPECT_TRUE(fakes.registry.KeyExists(kHkeyCurrentUser, L"Software\\Cydoor"));
  ExpectAllKeysClosed();
}

// A chain of thousands of keys goes whole, and the deletion's calls come no
// deeper in the machine's stack at the chain's bottom than at its top.
TEST_F(RegistryTest, TreeOfThousandsOfLevelsGoesOnAFlatStack) {
  std::wstring path = L"Software\\Cydoor";
  for (int i = 0; i < 5000; ++i) path += (i % 2 ? L"\\d" : L"\\") + std::wstring(1, L'\0');
  fakes.registry.AddKey(kHkeyCurrentUser, path);
  uintptr_t deepest = UINTPTR_MAX;
  uintptr_t highest = 0;
  fakes.registry.beforeCall = [&](int) {
    const auto frame = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    deepest = std::min(deepest, frame);
    highest = std::max(highest, frame);
  };
  DeleteRegistryTree(kHkeyCurrentUser, L"Software\\Cydoor", L"");
  fakes.registry.beforeCall = nullptr;
  EXPECT_FALSE(fakes.registry.KeyExists(kHkeyCurrentUser, L"Software\\Cydoor"));
  EXPECT_LT(highest - deepest, 16384u);
  ExpectAllKeysClosed();
}

}  // namespace
