// The steps on registry keys: existence tests, deletion of a value, a key and
// a whole tree, and the listing of a key's subkeys.
#include "keys/RegistryKeys.h"

#include <utility>

#include "platform/Platform.h"

namespace keys {

namespace {

using platform::KeyAccess;
using platform::Reg;
using platform::RegKey;
using platform::RegKeyHandle;

// A key that holds a REG_LINK "SymbolicLinkValue" leads elsewhere in the
// registry. The deletions run with administrator rights on keys that foreign
// software wrote, so they never act on what a link leads to.
bool IsLinkKey(RegKey key) {
  uint32_t type = 0;
  return Reg().QueryValueType(key, L"SymbolicLinkValue", &type) == platform::kRegSuccess &&
         type == platform::kRegTypeLink;
}

// A listed or given subkey name must name one key: one that holds a backslash
// would be opened as a path, through whatever keys its parts name, and an
// empty one opens the parent again. NUL units are letters like any other:
// the name goes to the open with its length.
bool IsOneName(const std::wstring& name) {
  return !name.empty() && name.find(L'\\') == std::wstring::npos;
}

// Opens a key itself, never what it leads to, for deleting. A key that is
// there but cannot be opened so, or is a link, is left alone: false.
bool OpenChildForDeletion(RegKey parent, const std::wstring& name, RegKeyHandle* key) {
  return IsOneName(name) &&
         Reg().OpenChild(parent, name, KeyAccess::kAll, true, key->Receive()) ==
             platform::kRegSuccess &&
         !IsLinkKey(key->get());
}

// Opens a key below a target itself, as a link when it is one, to delete it
// with the target. A link key leads nowhere once its "SymbolicLinkValue" is
// gone: that value goes first, through the key's own handle, so that
// nothing opened below it afterwards can be looked up where it led (Windows
// looks a name up relative to a link key where the link leads). What is
// left is a key like any other: one that Windows made a link has no subkeys
// of its own and goes as the link; a key that only holds a value of that
// name goes with its subkeys.
bool OpenBelowTargetForDeletion(RegKey parent, const std::wstring& name, RegKeyHandle* key) {
  if (!IsOneName(name) ||
      Reg().OpenChild(parent, name, KeyAccess::kAll, true, key->Receive()) != platform::kRegSuccess)
    return false;
  return !IsLinkKey(key->get()) ||
         Reg().DeleteValue(key->get(), L"SymbolicLinkValue") == platform::kRegSuccess;
}

// The key of a path, or the subkey of that name below it, opened itself
// (asLink) with full access; the parent only to open the subkey through it.
long OpenTarget(uint32_t hive, const std::wstring& keyPath, const std::wstring& subKey,
                RegKeyHandle* key) {
  if (subKey.empty()) return Reg().Open(hive, keyPath, KeyAccess::kAll, true, key->Receive());
  if (!IsOneName(subKey)) return platform::kRegNotFound;
  RegKeyHandle parent;
  const long status = Reg().Open(hive, keyPath, KeyAccess::kQuery, false, parent.Receive());
  if (status != platform::kRegSuccess) return status;
  return Reg().OpenChild(parent.get(), subKey, KeyAccess::kAll, true, key->Receive());
}

// One key on the way down a tree: its handle and the names of its subkeys,
// listed in full before any goes (deleting one shifts the enumeration
// indexes), with the next one to visit.
struct Level {
  RegKeyHandle key;
  std::vector<std::wstring> names;
  size_t next = 0;
};

// Deletes an open key with everything below it, children first, each opened
// through its parent's handle and deleted through its own, a link key below
// it as the link (OpenBelowTargetForDeletion). The way down is
// a list of its own, not the machine's stack, which no depth of tree can
// exhaust (Windows allows 512 levels); it holds one handle per level, each
// closed once its level is done. What cannot be opened or deleted stays, and
// so do the keys above it.
void DeleteTree(RegKeyHandle top) {
  std::vector<Level> way;
  way.push_back(Level{std::move(top), {}, 0});
  way.back().names = SubKeysOf(way.back().key.get());
  while (!way.empty()) {
    Level& level = way.back();
    if (level.next == level.names.size()) {
      Reg().DeleteOpened(level.key.get());
      way.pop_back();
      continue;
    }
    RegKeyHandle child;
    if (!OpenBelowTargetForDeletion(level.key.get(), level.names[level.next++], &child)) continue;
    std::vector<std::wstring> names = SubKeysOf(child.get());
    way.push_back(Level{std::move(child), std::move(names), 0});
  }
}

// Opens a key below HKEY_USERS for deleting, one component at a time
// through its parent: a user's hive is the user's to change, and a link
// anywhere on the way would lead out of it. Only the first component, the
// hive itself, may be a link: the system's own (S-1-5-18 to .DEFAULT).
bool OpenUserKeyForDeletion(const std::wstring& path, RegKeyHandle* key) {
  size_t from = path.find(L'\\');
  if (from == std::wstring::npos) return false;
  RegKeyHandle parent;
  if (Reg().Open(platform::kHkeyUsers, path.substr(0, from), KeyAccess::kQuery, false,
                 parent.Receive()) != platform::kRegSuccess)
    return false;
  for (;;) {
    const size_t end = path.find(L'\\', from + 1);
    const std::wstring name =
        path.substr(from + 1, end == std::wstring::npos ? end : end - from - 1);
    if (name.empty()) return false;
    if (end == std::wstring::npos) return OpenChildForDeletion(parent.get(), name, key);
    RegKeyHandle child;
    if (Reg().OpenChild(parent.get(), name, KeyAccess::kQuery, true, child.Receive()) !=
            platform::kRegSuccess ||
        IsLinkKey(child.get()))
      return false;
    parent = std::move(child);
    from = end;
  }
}

}  // namespace

long RegistryKeyStatus(uint32_t hive, const std::wstring& keyPath) {
  RegKeyHandle key;
  return Reg().Open(hive, keyPath, KeyAccess::kQuery, false, key.Receive());
}

long RegistryValueStatus(uint32_t hive, const std::wstring& keyPath,
                         const std::wstring& valueName) {
  RegKeyHandle key;
  const long status = Reg().Open(hive, keyPath, KeyAccess::kQuery, false, key.Receive());
  if (status != platform::kRegSuccess) return status;
  uint32_t type = 0;
  return Reg().QueryValueType(key.get(), valueName, &type);
}

bool RegistryKeyExists(uint32_t hive, const std::wstring& keyPath) {
  return RegistryKeyStatus(hive, keyPath) == platform::kRegSuccess;
}

bool RegistryValueExists(uint32_t hive, const std::wstring& keyPath,
                         const std::wstring& valueName) {
  return RegistryValueStatus(hive, keyPath, valueName) == platform::kRegSuccess;
}

void DeleteRegistryValue(uint32_t hive, const std::wstring& keyPath,
                         const std::wstring& valueName) {
  RegKeyHandle key;
  if (Reg().Open(hive, keyPath, KeyAccess::kAll, false, key.Receive()) != 0) return;
  Reg().DeleteValue(key.get(), valueName);
}

void DeleteRegistryKey(uint32_t hive, const std::wstring& keyPath, const std::wstring& subKey) {
  // Deleted through its own handle: a link key goes as the link.
  RegKeyHandle key;
  if (OpenTarget(hive, keyPath, subKey, &key) != platform::kRegSuccess) return;
  Reg().DeleteOpened(key.get());
}

std::vector<std::wstring> SubKeysOf(RegKey key) {
  std::vector<std::wstring> names;
  uint32_t count = 0;
  uint32_t longest = 0;
  if (Reg().QueryInfo(key, &count, &longest) != platform::kRegSuccess) return names;
  names.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    std::wstring name;
    if (Reg().EnumKey(key, i, longest + 1, &name) == platform::kRegSuccess && !name.empty())
      names.push_back(name);
  }
  return names;
}

std::vector<std::wstring> ListRegistrySubKeys(uint32_t hive, const std::wstring& keyPath) {
  RegKeyHandle key;
  if (Reg().Open(hive, keyPath, KeyAccess::kRead, false, key.Receive()) != platform::kRegSuccess)
    return {};
  return SubKeysOf(key.get());
}

void DeleteRegistryTree(uint32_t hive, const std::wstring& keyPath, const std::wstring& subKey) {
  RegKeyHandle key;
  if (hive == platform::kHkeyUsers) {
    // A user's key: opened one name at a time (OpenUserKeyForDeletion).
    if (!subKey.empty() && !IsOneName(subKey)) return;
    if (!OpenUserKeyForDeletion(subKey.empty() ? keyPath : keyPath + L"\\" + subKey, &key)) return;
  } else if (OpenTarget(hive, keyPath, subKey, &key) != platform::kRegSuccess ||
             IsLinkKey(key.get())) {
    return;
  }
  DeleteTree(std::move(key));
}

}  // namespace keys
