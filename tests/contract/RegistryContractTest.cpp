// Registry contract: the registry routines on a scratch key tree, as Windows
// answers them: existence, listing, deletion, rights and links.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "ContractWorld.h"
#include "platform/Platform.h"
#include "support/RegistryKeys.h"

namespace {

using namespace support;

constexpr uint32_t kRegSz = 1;
constexpr uint32_t kRegBinary = 3;
constexpr uint32_t kRegDword = 4;

class RegistryContract : public ::testing::Test {
 protected:
  std::wstring At(const std::wstring& path) const { return base + L"\\" + path; }
  bool Exists(const std::wstring& path) const { return RegistryKeyExists(hive, At(path)); }

  std::vector<std::wstring> SortedSubKeys(const std::wstring& path) const {
    std::vector<std::wstring> names = ListRegistrySubKeys(hive, At(path));
    std::sort(names.begin(), names.end());
    return names;
  }

  std::unique_ptr<contract::World> world = contract::MakeWorld();
  uint32_t hive = world->Hive();
  std::wstring base = world->KeyRoot();
};

TEST_F(RegistryContract, ValuesOfAnyTypeAndEmptyDataExist) {
  world->MakeKey(At(L"K"));
  world->MakeValue(At(L"K"), L"Text", kRegSz);
  world->MakeValue(At(L"K"), L"Binary", kRegBinary);
  world->MakeValue(At(L"K"), L"Number", kRegDword);

  for (const wchar_t* name : {L"Text", L"Binary", L"Number", L"text"})
    EXPECT_TRUE(RegistryValueExists(hive, At(L"K"), name)) << name;
  EXPECT_FALSE(RegistryValueExists(hive, At(L"K"), L"Other"));
  EXPECT_FALSE(RegistryValueExists(hive, At(L"K"), L""));  // no default value set
  EXPECT_FALSE(RegistryValueExists(hive, At(L"Missing"), L"Text"));

  DeleteRegistryValue(hive, At(L"K"), L"Binary");
  EXPECT_FALSE(RegistryValueExists(hive, At(L"K"), L"Binary"));
  EXPECT_TRUE(RegistryValueExists(hive, At(L"K"), L"Text"));
  DeleteRegistryValue(hive, At(L"Missing"), L"Text");  // nothing there, nothing happens
}

TEST_F(RegistryContract, KeyExistsWithoutValuesAndWithoutCase) {
  world->MakeKey(At(L"Empty"));
  EXPECT_TRUE(Exists(L"Empty"));
  EXPECT_TRUE(Exists(L"EMPTY"));
  EXPECT_FALSE(Exists(L"Missing"));
  EXPECT_FALSE(Exists(L"Empty\\Missing"));
}

TEST_F(RegistryContract, SubKeyNamesAreExact) {
  for (const wchar_t* name : {L"x", L"a much longer name", L"mid size", L"Cydoor Services"})
    world->MakeKey(At(L"P\\") + name);
  world->MakeKey(At(L"P\\x\\grandchild with a very long name indeed"));
  EXPECT_EQ(
      (std::vector<std::wstring>{L"Cydoor Services", L"a much longer name", L"mid size", L"x"}),
      SortedSubKeys(L"P"));
  EXPECT_TRUE(ListRegistrySubKeys(hive, At(L"Missing")).empty());
  EXPECT_TRUE(
      ListRegistrySubKeys(hive, At(L"P\\x\\grandchild with a very long name indeed")).empty());
}

// Deleting an open key: refused while it has subkeys, and a link key opened
// as a link is deleted itself, never the key it leads to.
TEST_F(RegistryContract, DeleteOpenedRemovesTheOpenKeyOnly) {
  using namespace platform;
  world->MakeKey(At(L"P\\Leaf"));
  world->MakeKey(At(L"P\\Branch\\Twig"));
  world->MakeKey(At(L"Elsewhere\\Precious"));
  const bool linked = world->MakeRegistryLink(At(L"P\\Link"), At(L"Elsewhere"));

  RegKeyHandle parent;
  ASSERT_EQ(kRegSuccess, Reg().Open(hive, At(L"P"), KeyAccess::kAll, false, parent.Receive()));
  struct Case {
    const wchar_t* name;
    KeyAccess access;
    long result;
    bool gone;
  };
  const Case cases[] = {
      {L"Leaf", KeyAccess::kQuery, kRegAccessDenied, false},  // not opened to delete
      {L"Leaf", KeyAccess::kAll, kRegSuccess, true},
      {L"Branch", KeyAccess::kAll, kRegAccessDenied, false},  // has a subkey
      {L"Branch\\Twig", KeyAccess::kAll, kRegSuccess, true},
      {L"Branch", KeyAccess::kAll, kRegSuccess, true},
  };
  for (const Case& c : cases) {
    RegKeyHandle key;
    ASSERT_EQ(kRegSuccess, Reg().OpenChild(parent.get(), c.name, c.access, false, key.Receive()))
        << c.name;
    EXPECT_EQ(c.result, Reg().DeleteOpened(key.get())) << c.name;
    key.Reset();
    EXPECT_EQ(!c.gone, Exists(std::wstring(L"P\\") + c.name)) << c.name;
  }
  RegKeyHandle missing;
  EXPECT_EQ(kRegNotFound,
            Reg().OpenChild(parent.get(), L"Leaf", KeyAccess::kAll, false, missing.Receive()));

  if (!linked) GTEST_SKIP() << "this system cannot make a registry link";
  RegKeyHandle through;
  ASSERT_EQ(kRegSuccess,
            Reg().OpenChild(parent.get(), L"Link", KeyAccess::kQuery, false, through.Receive()));
  uint32_t subKeys = 0, longest = 0;
  EXPECT_EQ(kRegSuccess, Reg().QueryInfo(through.get(), &subKeys, &longest));
  EXPECT_EQ(1u, subKeys);  // without asLink the link leads to its target
  through.Reset();
  RegKeyHandle link;
  ASSERT_EQ(kRegSuccess,
            Reg().OpenChild(parent.get(), L"Link", KeyAccess::kAll, true, link.Receive()));
  EXPECT_EQ(kRegSuccess, Reg().DeleteOpened(link.get()));
  link.Reset();
  EXPECT_FALSE(Exists(L"P\\Link"));
  EXPECT_TRUE(Exists(L"Elsewhere\\Precious"));
}

TEST_F(RegistryContract, DeleteTreeRemovesEverythingBelow) {
  // A\B\C with a sibling A\D, values on the way, next to an untouched key.
  world->MakeKey(At(L"A\\B\\C"));
  world->MakeKey(At(L"A\\D"));
  world->MakeValue(At(L"A\\B"), L"v", kRegSz);
  world->MakeValue(At(L"A"), L"", kRegSz);
  world->MakeKey(At(L"Beside"));

  DeleteRegistryTree(hive, base, L"A");  // by parent and name
  EXPECT_FALSE(Exists(L"A"));
  EXPECT_TRUE(Exists(L"Beside"));

  world->MakeKey(At(L"Top\\Many\\Levels\\Down\\Here"));
  world->MakeKey(At(L"Top\\Second"));
  DeleteRegistryTree(hive, At(L"Top"), L"");  // by its path
  EXPECT_FALSE(Exists(L"Top"));

  world->MakeKey(At(L"Lone"));
  DeleteRegistryTree(hive, At(L"Lone"), L"");
  EXPECT_FALSE(Exists(L"Lone"));

  DeleteRegistryTree(hive, At(L"Missing"), L"");
  DeleteRegistryTree(hive, base, L"Missing");
  EXPECT_EQ((std::vector<std::wstring>{L"Beside"}), SortedSubKeys(L""));
}

// A key the user may read but not change: the tests still see it and the
// deleting routines leave it, its value and its subkeys alone.
TEST_F(RegistryContract, ReadOnlyKeyIsSeenButNotDeleted) {
  world->MakeKey(At(L"Locked\\Inner"));
  world->MakeValue(At(L"Locked"), L"Cydoor", kRegSz);
  if (!world->MakeKeyReadOnly(At(L"Locked\\Inner")) || !world->MakeKeyReadOnly(At(L"Locked")))
    GTEST_SKIP() << "this system cannot restrict a key";

  EXPECT_TRUE(Exists(L"Locked"));
  EXPECT_TRUE(RegistryValueExists(hive, At(L"Locked"), L"Cydoor"));

  DeleteRegistryValue(hive, At(L"Locked"), L"Cydoor");
  DeleteRegistryTree(hive, At(L"Locked"), L"");
  DeleteRegistryKey(hive, At(L"Locked"), L"Inner");

  EXPECT_TRUE(RegistryValueExists(hive, At(L"Locked"), L"Cydoor"));
  EXPECT_TRUE(Exists(L"Locked\\Inner"));
}

// The tree deletion runs on keys foreign software wrote: a registry link
// among them must not lead it into the keys the link points to.
TEST_F(RegistryContract, DeleteTreeDoesNotFollowRegistryLinks) {
  world->MakeKey(At(L"Elsewhere\\Precious"));
  world->MakeValue(At(L"Elsewhere"), L"keep", kRegSz);
  world->MakeKey(At(L"Tree\\Plain"));
  if (!world->MakeRegistryLink(At(L"Tree\\Link"), At(L"Elsewhere")))
    GTEST_SKIP() << "this system cannot make a registry link";
  // The link leads where it should...
  ASSERT_TRUE(Exists(L"Tree\\Link\\Precious"));

  DeleteRegistryTree(hive, At(L"Tree"), L"");
  EXPECT_TRUE(Exists(L"Elsewhere\\Precious"));
  EXPECT_TRUE(RegistryValueExists(hive, At(L"Elsewhere"), L"keep"));
  // ... the rest of the tree goes, the key that holds the link stays.
  EXPECT_FALSE(Exists(L"Tree\\Plain"));
  EXPECT_TRUE(Exists(L"Tree"));

  // A link named as the tree itself is left alone as well.
  DeleteRegistryTree(hive, At(L"Tree\\Link"), L"");
  EXPECT_TRUE(Exists(L"Elsewhere\\Precious"));
}

// Characters that the ANSI code page maps to a backslash by best fit: in a
// name the registry lists they are letters of one key's name.
const std::wstring kLookAlikes[] = {L"x\uFF3Cy", L"x\u2216y", L"x\uFE68y"};

TEST_F(RegistryContract, LookAlikeBackslashesAreListedOpenedAndDeletedExactly) {
  for (const std::wstring& name : kLookAlikes) world->MakeKey(At(L"P\\") + name);
  world->MakeKey(At(L"P\\x\\y"));  // where the names lead when read as paths
  std::vector<std::wstring> expected(std::begin(kLookAlikes), std::end(kLookAlikes));
  expected.push_back(L"x");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(expected, SortedSubKeys(L"P"));

  using namespace platform;
  RegKeyHandle parent;
  ASSERT_EQ(kRegSuccess, Reg().Open(hive, At(L"P"), KeyAccess::kQuery, false, parent.Receive()));
  for (const std::wstring& name : kLookAlikes) {
    RegKeyHandle key;
    ASSERT_EQ(kRegSuccess,
              Reg().OpenChild(parent.get(), name, KeyAccess::kAll, true, key.Receive()));
    EXPECT_EQ(kRegSuccess, Reg().DeleteOpened(key.get()));
  }
  EXPECT_EQ((std::vector<std::wstring>{L"x"}), SortedSubKeys(L"P"));
  EXPECT_EQ((std::vector<std::wstring>{L"y"}), SortedSubKeys(L"P\\x"));

  world->MakeKey(At(L"P\\") + kLookAlikes[0] + L"\\Below");
  DeleteRegistryTree(hive, At(L"P"), kLookAlikes[0]);
  DeleteRegistryKey(hive, At(L"P"), L"x\\y");  // not one name: no key of it is opened
  EXPECT_EQ((std::vector<std::wstring>{L"x"}), SortedSubKeys(L"P"));
  EXPECT_EQ((std::vector<std::wstring>{L"y"}), SortedSubKeys(L"P\\x"));
}

// Beside a link key x, a key named x＼y is deleted as itself; read as the
// path x\y it would lead through the link to the key y outside the tree.
TEST_F(RegistryContract, LookAlikeBackslashesBesideALinkKeepTheKeysOutside) {
  world->MakeKey(At(L"Elsewhere\\y"));
  world->MakeValue(At(L"Elsewhere\\y"), L"keep", kRegSz);
  for (const std::wstring& name : kLookAlikes) world->MakeKey(At(L"Tree\\") + name + L"\\z");
  if (!world->MakeRegistryLink(At(L"Tree\\x"), At(L"Elsewhere")))
    GTEST_SKIP() << "this system cannot make a registry link";
  ASSERT_TRUE(Exists(L"Tree\\x\\y"));

  DeleteRegistryTree(hive, At(L"Tree"), L"x\\y");  // a given name with a backslash: left
  DeleteRegistryKey(hive, At(L"Tree"), L"x\\y");
  EXPECT_TRUE(RegistryValueExists(hive, At(L"Elsewhere\\y"), L"keep"));

  DeleteRegistryTree(hive, At(L"Tree"), L"");
  EXPECT_TRUE(RegistryValueExists(hive, At(L"Elsewhere\\y"), L"keep"));
  EXPECT_EQ((std::vector<std::wstring>{L"x"}), SortedSubKeys(L"Tree"));  // the link stays
}

TEST_F(RegistryContract, GermanNamesGoThroughTheAnsiCodePage) {
  const std::wstring name = L"Grüße äöü ÄÖÜ";
  if (!world->AnsiHolds(name)) GTEST_SKIP() << "the ANSI code page lacks German letters";
  world->MakeKey(At(L"G\\") + name + L"\\Unter");
  world->MakeValue(At(L"G\\") + name, L"Größe", kRegSz);

  EXPECT_EQ((std::vector<std::wstring>{name}), SortedSubKeys(L"G"));
  EXPECT_TRUE(Exists(L"G\\" + name));
  EXPECT_TRUE(RegistryValueExists(hive, At(L"G\\") + name, L"Größe"));
  DeleteRegistryValue(hive, At(L"G\\") + name, L"Größe");
  EXPECT_FALSE(RegistryValueExists(hive, At(L"G\\") + name, L"Größe"));
  DeleteRegistryTree(hive, At(L"G"), L"");
  EXPECT_FALSE(Exists(L"G"));
}

}  // namespace
