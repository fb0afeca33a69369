// The registry as the program sees it. The catalogue's own paths and value
// names go through the advapi32 A functions; names read from the registry
// are listed and opened with the W functions, exactly as the registry holds
// them: the ANSI code page's best-fit mapping could turn a foreign name
// into another one (a fullwidth backslash into a separator). Each call
// returns its LSTATUS.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// Predefined roots as the 32-bit values that the catalogue holds.
constexpr uint32_t kHkeyClassesRoot = 0x80000000;
constexpr uint32_t kHkeyCurrentUser = 0x80000001;
constexpr uint32_t kHkeyLocalMachine = 0x80000002;
constexpr uint32_t kHkeyUsers = 0x80000003;

// The registry's answers that the program tells apart.
constexpr long kRegSuccess = 0;
constexpr long kRegNotFound = 2;
constexpr long kRegAccessDenied = 5;

// An open key; 0 is "none". Owned by RegKeyHandle.
using RegKey = uintptr_t;

// kQuery: read the key's values and information (KEY_QUERY_VALUE).
// kAll: everything, deleting included (KEY_ALL_ACCESS).
enum class KeyAccess { kQuery, kAll };

class Registry {
 public:
  virtual ~Registry() = default;
  // RegOpenKeyExA below a predefined root. With asLink a link key is opened
  // itself (REG_OPTION_OPEN_LINK) instead of what it leads to.
  virtual long Open(uint32_t hive, const std::wstring& path, KeyAccess access, bool asLink,
                    RegKey* key) = 0;
  // RegOpenKeyExW relative to an open key, asLink as in Open.
  virtual long OpenChild(RegKey parent, const std::wstring& name, KeyAccess access, bool asLink,
                         RegKey* key) = 0;
  // RegQueryValueExA without a data buffer; *type gets the value's type.
  virtual long QueryValueType(RegKey key, const std::wstring& name, uint32_t* type) = 0;
  // RegQueryInfoKeyW: number of subkeys and longest subkey name (chars).
  virtual long QueryInfo(RegKey key, uint32_t* subKeys, uint32_t* maxSubKeyLen) = 0;
  // RegEnumKeyExW with a buffer of bufferChars characters: the exact name.
  virtual long EnumKey(RegKey key, uint32_t index, uint32_t bufferChars, std::wstring* name) = 0;
  // Deletes the open key itself (NtDeleteKey), never what a link key leads
  // to; refused while it has subkeys. The handle stays to be closed.
  virtual long DeleteOpened(RegKey key) = 0;
  virtual long DeleteValue(RegKey key, const std::wstring& name) = 0;
  virtual void Close(RegKey key) = 0;
};

// REG_LINK, the type of a link key's "SymbolicLinkValue".
constexpr uint32_t kRegTypeLink = 6;

}  // namespace platform
