// Registry contract: the registry routines on a scratch key tree, as Windows
// answers them: existence, listing, deletion, rights and links, names of
// every kind and trees as deep as Windows allows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "ContractWorld.h"
#include "keys/RegistryKeys.h"
#include "platform/Platform.h"

namespace {

using namespace keys;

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
// among them must not lead it into the keys the link points to. The link
// goes as the link, and the tree with it.
TEST_F(RegistryContract, DeleteTreeDoesNotFollowRegistryLinks) {
  world->MakeKey(At(L"Elsewhere\\Precious"));
  world->MakeValue(At(L"Elsewhere"), L"keep", kRegSz);
  world->MakeKey(At(L"Tree\\Plain"));
  if (!world->MakeRegistryLink(At(L"Tree\\Link"), At(L"Elsewhere")) ||
      !world->MakeRegistryLink(At(L"Tree\\Plain\\Deeper"), At(L"Elsewhere")) ||
      !world->MakeRegistryLink(At(L"Named"), At(L"Elsewhere")))
    GTEST_SKIP() << "this system cannot make a registry link";
  // The links lead where they should...
  ASSERT_TRUE(Exists(L"Tree\\Link\\Precious"));
  ASSERT_TRUE(Exists(L"Tree\\Plain\\Deeper\\Precious"));

  DeleteRegistryTree(hive, At(L"Tree"), L"");
  EXPECT_TRUE(Exists(L"Elsewhere\\Precious"));
  EXPECT_TRUE(RegistryValueExists(hive, At(L"Elsewhere"), L"keep"));
  // ... and the tree goes whole, the links in it as links.
  EXPECT_FALSE(Exists(L"Tree"));

  // A link named as the tree itself is left alone, and what it leads to.
  DeleteRegistryTree(hive, At(L"Named"), L"");
  EXPECT_TRUE(Exists(L"Named\\Precious"));
  EXPECT_TRUE(Exists(L"Elsewhere\\Precious"));
}

// A key that only holds a value named as a link's, of a link's type, is no
// link: it goes with its subkeys, and so does the tree above it.
TEST_F(RegistryContract, AKeyWithALinksValueGoesWithItsSubKeys) {
  world->MakeKey(At(L"Tree\\LooksLinked\\Inner"));
  world->MakeValue(At(L"Tree\\LooksLinked"), L"SymbolicLinkValue", platform::kRegTypeLink);
  world->MakeKey(At(L"Beside"));
  DeleteRegistryTree(hive, At(L"Tree"), L"");
  EXPECT_FALSE(Exists(L"Tree"));
  EXPECT_TRUE(Exists(L"Beside"));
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
  EXPECT_FALSE(Exists(L"Tree"));  // the link went as the link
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

namespace {

// Names that only a counted call carries whole: a lone NUL unit (a C string
// would make it the empty name, which opens the parent again), a NUL unit
// inside a name whose first part is a sibling's name, and the longest name
// Windows allows.
const std::wstring kCountedNames[] = {std::wstring(1, L'\0'), std::wstring(L"a\0b", 3),
                                      std::wstring(255, L'n')};

std::vector<std::wstring> SortedCountedNamesAnd(const std::wstring& other) {
  std::vector<std::wstring> names(std::begin(kCountedNames), std::end(kCountedNames));
  names.push_back(other);
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(RegistryContract, CountedNamesAreListedOpenedAndDeletedExactly) {
  using namespace platform;
  world->MakeKey(At(L"P\\a\\inner"));  // where the part before a NUL unit leads
  for (const std::wstring& name : kCountedNames) world->MakeKey(At(L"P\\") + name);
  EXPECT_EQ(SortedCountedNamesAnd(L"a"), SortedSubKeys(L"P"));

  RegKeyHandle parent;
  ASSERT_EQ(kRegSuccess, Reg().Open(hive, At(L"P"), KeyAccess::kQuery, false, parent.Receive()));
  for (const std::wstring& name : kCountedNames) {
    RegKeyHandle key;
    ASSERT_EQ(kRegSuccess,
              Reg().OpenChild(parent.get(), name, KeyAccess::kAll, true, key.Receive()))
        << name.size();
    uint32_t subKeys = 99, longest = 0;
    EXPECT_EQ(kRegSuccess, Reg().QueryInfo(key.get(), &subKeys, &longest));
    EXPECT_EQ(0u, subKeys) << name.size();  // neither P nor P\a
    EXPECT_EQ(kRegSuccess, Reg().DeleteOpened(key.get())) << name.size();
  }
  EXPECT_EQ((std::vector<std::wstring>{L"a"}), SortedSubKeys(L"P"));
  EXPECT_EQ((std::vector<std::wstring>{L"inner"}), SortedSubKeys(L"P\\a"));
}

TEST_F(RegistryContract, TreesWithCountedNamesGoWhole) {
  for (const std::wstring& name : kCountedNames) {
    world->MakeKey(At(L"T\\") + name + L"\\" + name + L"\\below");
    world->MakeValue(At(L"T\\") + name, L"v", kRegSz);
  }
  world->MakeKey(At(L"T\\a"));
  DeleteRegistryTree(hive, At(L"T"), L"");
  EXPECT_FALSE(Exists(L"T"));

  // Given as the name of the tree or the key, each goes as itself; the
  // sibling named by the part before a NUL unit stays.
  for (const std::wstring& name : kCountedNames) world->MakeKey(At(L"G\\") + name + L"\\x");
  world->MakeKey(At(L"G\\a"));
  for (const std::wstring& name : kCountedNames) {
    DeleteRegistryTree(hive, At(L"G"), name);
    world->MakeKey(At(L"G\\") + name);
    DeleteRegistryKey(hive, At(L"G"), name);
  }
  EXPECT_EQ((std::vector<std::wstring>{L"a"}), SortedSubKeys(L"G"));
}

// A key of a counted name that cannot be deleted stays with the keys above
// it; the rest of the tree goes.
TEST_F(RegistryContract, ALockedKeyOfACountedNameStays) {
  const std::wstring lone(1, L'\0');
  world->MakeKey(At(L"L\\") + lone + L"\\" + lone);
  world->MakeKey(At(L"L\\Other\\Below"));
  if (!world->MakeKeyReadOnly(At(L"L\\") + lone + L"\\" + lone) ||
      !world->MakeKeyReadOnly(At(L"L\\") + lone))
    GTEST_SKIP() << "this system cannot restrict a key";
  DeleteRegistryTree(hive, At(L"L"), L"");
  EXPECT_EQ((std::vector<std::wstring>{lone}), SortedSubKeys(L"L"));
  using namespace platform;
  RegKeyHandle parent, key;
  ASSERT_EQ(kRegSuccess, Reg().Open(hive, At(L"L"), KeyAccess::kQuery, false, parent.Receive()));
  ASSERT_EQ(kRegSuccess,
            Reg().OpenChild(parent.get(), lone, KeyAccess::kRead, true, key.Receive()));
  EXPECT_EQ((std::vector<std::wstring>{lone}), SubKeysOf(key.get()));
}

// The routines that take a path or a value name pass it on as a C string:
// one that holds a NUL unit is refused, never taken for the shorter name
// before it.
TEST_F(RegistryContract, PathsAndValueNamesWithANulUnitAreRefused) {
  const std::wstring nul(1, L'\0');
  world->MakeKey(At(L"R\\a\\inner"));
  world->MakeKey(At(L"R\\a") + nul + L"b");
  world->MakeValue(At(L"R\\a"), L"v", kRegSz);

  EXPECT_FALSE(RegistryKeyExists(hive, At(L"R\\a") + nul + L"x"));
  EXPECT_FALSE(RegistryValueExists(hive, At(L"R\\a"), L"v" + nul + L"x"));
  EXPECT_FALSE(RegistryValueExists(hive, At(L"R\\a") + nul + L"x", L"v"));
  EXPECT_TRUE(ListRegistrySubKeys(hive, At(L"R\\a") + nul + L"x").empty());
  DeleteRegistryValue(hive, At(L"R\\a"), L"v" + nul + L"x");
  DeleteRegistryTree(hive, At(L"R\\a") + nul + L"x", L"");
  DeleteRegistryKey(hive, At(L"R\\a\\inner") + nul + L"x", L"");
  EXPECT_TRUE(RegistryValueExists(hive, At(L"R\\a"), L"v"));
  EXPECT_EQ((std::vector<std::wstring>{L"inner"}), SortedSubKeys(L"R\\a"));
}

// A registry that passes every call on to the installed one and notes how
// deep in the machine's stack the calls come. Installed while it lives.
class StackProbe final : public platform::Registry {
 public:
  StackProbe() : inner_(platform::Reg()), services_(platform::Installed()) {
    platform::Services probed = services_;
    probed.registry = this;
    platform::Install(probed);
  }
  ~StackProbe() override { platform::Install(services_); }
  StackProbe(const StackProbe&) = delete;
  StackProbe& operator=(const StackProbe&) = delete;

  // How far below the frame `from` the deepest call came, in bytes.
  uintptr_t DepthBelow(const void* from) const {
    return reinterpret_cast<uintptr_t>(from) - deepest_;
  }

  long Open(uint32_t hive, const std::wstring& path, platform::KeyAccess access, bool asLink,
            platform::RegKey* key) override {
    Note();
    return inner_.Open(hive, path, access, asLink, key);
  }
  long OpenChild(platform::RegKey parent, const std::wstring& name, platform::KeyAccess access,
                 bool asLink, platform::RegKey* key) override {
    Note();
    return inner_.OpenChild(parent, name, access, asLink, key);
  }
  long QueryValueType(platform::RegKey key, const std::wstring& name, uint32_t* type) override {
    Note();
    return inner_.QueryValueType(key, name, type);
  }
  long QueryInfo(platform::RegKey key, uint32_t* subKeys, uint32_t* maxSubKeyLen) override {
    Note();
    return inner_.QueryInfo(key, subKeys, maxSubKeyLen);
  }
  long EnumKey(platform::RegKey key, uint32_t index, uint32_t bufferChars,
               std::wstring* name) override {
    Note();
    return inner_.EnumKey(key, index, bufferChars, name);
  }
  long DeleteOpened(platform::RegKey key) override {
    Note();
    return inner_.DeleteOpened(key);
  }
  long DeleteValue(platform::RegKey key, const std::wstring& name) override {
    Note();
    return inner_.DeleteValue(key, name);
  }
  long CreateProtectedKey(uint32_t hive, const std::wstring& path, platform::RegKey* key) override {
    Note();
    return inner_.CreateProtectedKey(hive, path, key);
  }
  long KeyIsAdminOnly(platform::RegKey key, bool* adminOnly) override {
    Note();
    return inner_.KeyIsAdminOnly(key, adminOnly);
  }
  long SetBinaryValue(platform::RegKey key, const std::wstring& name,
                      const std::string& data) override {
    Note();
    return inner_.SetBinaryValue(key, name, data);
  }
  long QueryBinaryValue(platform::RegKey key, const std::wstring& name,
                        std::string* data) override {
    Note();
    return inner_.QueryBinaryValue(key, name, data);
  }
  void Close(platform::RegKey key) override {
    Note();
    inner_.Close(key);
  }
  long QueryText(platform::RegKey key, const std::wstring& name, std::wstring* text) override {
    Note();
    return inner_.QueryText(key, name, text);
  }
  long LoadUserHive(const std::wstring& name, const std::wstring& file) override {
    Note();
    return inner_.LoadUserHive(name, file);
  }
  long UnloadUserHive(const std::wstring& name) override {
    Note();
    return inner_.UnloadUserHive(name);
  }
  long QueryLinkTarget(platform::RegKey key, std::wstring* target) override {
    Note();
    return inner_.QueryLinkTarget(key, target);
  }

 private:
  void Note() {
    deepest_ = std::min(deepest_, reinterpret_cast<uintptr_t>(__builtin_frame_address(0)));
  }
  platform::Registry& inner_;
  platform::Services services_;
  uintptr_t deepest_ = UINTPTR_MAX;
};

// The tree deletion on a chain of keys as deep as Windows allows (512
// levels, the scratch key's own included): it goes whole, and its calls come
// no deeper in the machine's stack than on a short chain.
TEST_F(RegistryContract, DeepTreeGoesOnAFlatStack) {
  const auto stackUsed = [&](const std::wstring& top, int levels) {
    std::wstring path = At(top);
    for (int i = 0; i < levels; ++i) path += L"\\d";
    world->MakeKey(path);
    StackProbe probe;
    DeleteRegistryTree(hive, At(top), L"");
    return probe.DepthBelow(__builtin_frame_address(0));
  };
  const uintptr_t shallow = stackUsed(L"Shallow", 5);
  const uintptr_t deep = stackUsed(L"Deep", 500);
  EXPECT_FALSE(Exists(L"Shallow"));
  EXPECT_FALSE(Exists(L"Deep"));
  EXPECT_LT(deep, shallow + 4096);
}

}  // namespace
