// Registry access routines. None reports an error: the tests answer true or
// false, the others leave the registry as it was when Windows refuses.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Registry.h"

namespace support {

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

}  // namespace support
