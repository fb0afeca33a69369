// Registry access routines. None reports an error: the tests answer true or
// false, the others leave the registry as it was when Windows refuses.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace support {

// True when the key is a registry link, or is there but cannot be opened
// as itself to tell.
bool IsRegistryLink(uint32_t hive, const std::wstring& keyPath);
bool RegistryKeyExists(uint32_t hive, const std::wstring& keyPath);
bool RegistryValueExists(uint32_t hive, const std::wstring& keyPath, const std::wstring& valueName);
void DeleteRegistryValue(uint32_t hive, const std::wstring& keyPath, const std::wstring& valueName);
void DeleteRegistryKey(uint32_t hive, const std::wstring& keyPath, const std::wstring& subKey);
std::vector<std::wstring> ListRegistrySubKeys(uint32_t hive, const std::wstring& keyPath);
void DeleteRegistryTree(uint32_t hive, const std::wstring& keyPath, const std::wstring& subKey);

}  // namespace support
