// Every step the program takes on a registry key: the tests whether a key or
// a value is there, the listing of a key's subkeys, and the deletion of a
// value, a key and a whole tree. The program runs elevated on keys that
// foreign software and every user may write (below HKEY_CURRENT_USER and
// HKEY_USERS), so a name it was given or listed is no proof of what it
// reaches. This room solves, once for every caller:
//
// - Link keys. A key holding a "SymbolicLinkValue" leads elsewhere in the
//   registry. Every key is opened as itself, never followed: a link key
//   below a target goes as the link, with the target, and what it leads to
//   is never changed.
// - Names that are paths. A listed name with a backslash would be opened
//   through the keys its parts name, an empty one opens the parent again:
//   only a name that names one key is opened, below its parent's handle.
// - NUL units and best-fit characters. Names go to the registry counted and
//   as Unicode, so a name stays the key it was listed as.
// - Depth. A tree of any depth is deleted through a list of its own, one
//   handle per level, never the machine's stack.
// - A user's hive. A key below HKEY_USERS is opened one component at a time
//   through its parent, so no link on the way leads out of the hive.
//
// None reports an error: the tests answer true or false (or the status the
// registry gave), the others leave the registry as it was when Windows
// refuses, and the callers test the outcome afterwards.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Registry.h"

namespace keys {

bool RegistryKeyExists(uint32_t hive, const std::wstring& keyPath);
// The same tests with their answer as the registry gave it: 0 when the key
// (the value) is there, kRegNotFound when it is not, any other status when
// it could not be looked at (no right to open the key, say).
long RegistryKeyStatus(uint32_t hive, const std::wstring& keyPath);
long RegistryValueStatus(uint32_t hive, const std::wstring& keyPath, const std::wstring& valueName);
bool RegistryValueExists(uint32_t hive, const std::wstring& keyPath, const std::wstring& valueName);
void DeleteRegistryValue(uint32_t hive, const std::wstring& keyPath, const std::wstring& valueName);
void DeleteRegistryKey(uint32_t hive, const std::wstring& keyPath, const std::wstring& subKey);
// The names of the subkeys of an open key, exactly as the registry holds
// them (NUL units included). An entry that cannot be read is skipped: an
// empty name would stand for the key itself.
std::vector<std::wstring> SubKeysOf(platform::RegKey key);
// The same of a key opened for reading; none when it cannot be.
std::vector<std::wstring> ListRegistrySubKeys(uint32_t hive, const std::wstring& keyPath);
void DeleteRegistryTree(uint32_t hive, const std::wstring& keyPath, const std::wstring& subKey);

}  // namespace keys
