// Registry access routines: existence tests, deletion of a value, a key and a
// whole tree, and the listing of a key's subkeys. Refusals by the registry
// are not reported; callers test the outcome afterwards.
#include "support/Registry.h"

#include "platform/Platform.h"

namespace support {

namespace {

using platform::KeyAccess;
using platform::Reg;
using platform::RegKeyHandle;

// A key that holds a REG_LINK "SymbolicLinkValue" points elsewhere in the
// registry. The tree deletion runs with administrator rights on keys that
// foreign software wrote, so it never follows such a link.
bool IsRegistryLink(uint32_t hive, const std::wstring& keyPath) {
  RegKeyHandle key;
  if (Reg().Open(hive, keyPath, KeyAccess::kQuery, true, key.Receive()) != 0) return false;
  uint32_t type = 0;
  return Reg().QueryValueType(key.get(), L"SymbolicLinkValue", &type) == 0 &&
         type == platform::kRegTypeLink;
}

}  // namespace

bool RegistryKeyExists(uint32_t hive, const std::wstring& keyPath) {
  RegKeyHandle key;
  return Reg().Open(hive, keyPath, KeyAccess::kQuery, false, key.Receive()) == 0;
}

bool RegistryValueExists(uint32_t hive, const std::wstring& keyPath,
                         const std::wstring& valueName) {
  RegKeyHandle key;
  if (Reg().Open(hive, keyPath, KeyAccess::kQuery, false, key.Receive()) != 0) return false;
  uint32_t type = 0;
  return Reg().QueryValueType(key.get(), valueName, &type) == 0;
}

void DeleteRegistryValue(uint32_t hive, const std::wstring& keyPath,
                         const std::wstring& valueName) {
  RegKeyHandle key;
  if (Reg().Open(hive, keyPath, KeyAccess::kAll, false, key.Receive()) != 0) return;
  Reg().DeleteValue(key.get(), valueName);
}

void DeleteRegistryKey(uint32_t hive, const std::wstring& keyPath, const std::wstring& subKey) {
  std::wstring parent = keyPath;
  std::wstring name = subKey;
  if (name.empty()) {
    const size_t slash = keyPath.rfind(L'\\');
    if (slash == std::wstring::npos) {
      parent.clear();  // a top-level key: its parent is the hive itself
      name = keyPath;
    } else {
      parent = keyPath.substr(0, slash);
      name = keyPath.substr(slash + 1);
    }
  }
  RegKeyHandle key;
  if (Reg().Open(hive, parent, KeyAccess::kAll, false, key.Receive()) != 0) return;
  RegKeyHandle child;
  if (Reg().OpenChild(key.get(), name, KeyAccess::kAll, true, child.Receive()) != 0) return;
  Reg().DeleteOpened(child.get());
}

std::vector<std::wstring> ListRegistrySubKeys(uint32_t hive, const std::wstring& keyPath) {
  std::vector<std::wstring> names;
  RegKeyHandle key;
  uint32_t count = 0;
  uint32_t longest = 0;
  if (Reg().Open(hive, keyPath, KeyAccess::kAll, false, key.Receive()) == 0)
    Reg().QueryInfo(key.get(), &count, &longest);
  names.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    std::wstring name;
    Reg().EnumKey(key.get(), i, longest + 1, &name);
    names.push_back(name);
  }
  return names;
}

void DeleteRegistryTree(uint32_t hive, const std::wstring& keyPath, const std::wstring& subKey) {
  const std::wstring path = subKey.empty() ? keyPath : keyPath + L"\\" + subKey;
  if (IsRegistryLink(hive, path)) return;
  // The whole list first: deleting a child shifts the enumeration indexes.
  for (const std::wstring& child : ListRegistrySubKeys(hive, path))
    DeleteRegistryTree(hive, path, child);
  DeleteRegistryKey(hive, path, L"");
}

}  // namespace support
