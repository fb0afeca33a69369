// The registry as the program sees it. The catalogue's own paths and value
// names go through the advapi32 A functions; names read from the registry
// are listed and opened with the W functions, exactly as the registry holds
// them: the ANSI code page's best-fit mapping could turn a foreign name
// into another one (a fullwidth backslash into a separator). A name the
// registry lists is counted, not terminated: it may hold NUL units, and it
// travels with its length from the listing to the open. The calls that hand
// a name or path on as a C string refuse one that holds a NUL unit
// (kRegInvalidName) rather than act on the shorter name before it. Each
// call returns its LSTATUS.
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
constexpr long kRegWrongType = 13;     // ERROR_INVALID_DATA
constexpr long kRegInvalidName = 123;  // ERROR_INVALID_NAME

// An open key; 0 is "none". Owned by RegKeyHandle.
using RegKey = uintptr_t;

// REG_BINARY.
constexpr uint32_t kRegTypeBinary = 3;

// kQuery: read the key's values and information (KEY_QUERY_VALUE).
// kAll: everything, deleting included (KEY_ALL_ACCESS).
// kRead: read and list (KEY_READ), in the 64-bit view on a 64-bit Windows,
// where the machine's list of user profiles is.
// kVerify: read the key's values, its owner and its rights, nothing more
// (KEY_QUERY_VALUE | READ_CONTROL), in the program's own view: what checking
// a record asks, which a standard user may do as an administrator may.
enum class KeyAccess { kQuery, kAll, kRead, kVerify };

class Registry {
 public:
  virtual ~Registry() = default;
  // RegOpenKeyExA below a predefined root. With asLink a link key is opened
  // itself (REG_OPTION_OPEN_LINK) instead of what it leads to.
  virtual long Open(uint32_t hive, const std::wstring& path, KeyAccess access, bool asLink,
                    RegKey* key) = 0;
  // Opens the key of exactly this name (one name, NUL units and all)
  // relative to an open key, asLink as in Open: RegOpenKeyExW, or for a name
  // that holds a NUL unit NtOpenKey with the counted name.
  virtual long OpenChild(RegKey parent, const std::wstring& name, KeyAccess access, bool asLink,
                         RegKey* key) = 0;
  // RegQueryValueExA without a data buffer; *type gets the value's type.
  virtual long QueryValueType(RegKey key, const std::wstring& name, uint32_t* type) = 0;
  // RegQueryInfoKeyW: number of subkeys and longest subkey name (chars).
  virtual long QueryInfo(RegKey key, uint32_t* subKeys, uint32_t* maxSubKeyLen) = 0;
  // RegEnumKeyExW with a buffer of bufferChars characters: the exact name
  // with the length the call gives, NUL units included.
  virtual long EnumKey(RegKey key, uint32_t index, uint32_t bufferChars, std::wstring* name) = 0;
  // Deletes the open key itself (NtDeleteKey), never what a link key leads
  // to; refused while it has subkeys. The handle stays to be closed.
  virtual long DeleteOpened(RegKey key) = 0;
  virtual long DeleteValue(RegKey key, const std::wstring& name) = 0;
  // Opens the key at path below a predefined root to read and write its
  // values and its rights (KEY_QUERY_VALUE | KEY_SET_VALUE | READ_CONTROL), creating it and the
  // keys on its way that are missing with rights of their own: owner Administrators where the
  // account may give it, Administrators and SYSTEM may do everything, nothing inherited, nobody
  // else anything.
  virtual long CreateProtectedKey(uint32_t hive, const std::wstring& path, RegKey* key) = 0;
  // Whether the open key is owned by Administrators or SYSTEM and nobody
  // else may change its values, its rights or its owner.
  virtual long KeyIsAdminOnly(RegKey key, bool* adminOnly) = 0;
  // RegSetValueExA of a REG_BINARY value.
  virtual long SetBinaryValue(RegKey key, const std::wstring& name, const std::string& data) = 0;
  // The data of a REG_BINARY value; kRegNotFound when there is none,
  // kRegWrongType when the value has another type.
  virtual long QueryBinaryValue(RegKey key, const std::wstring& name, std::string* data) = 0;
  virtual void Close(RegKey key) = 0;

  // The hives of the users' profiles.
  // RegQueryValueExW of a text value; REG_EXPAND_SZ comes expanded.
  virtual long QueryText(RegKey key, const std::wstring& name, std::wstring* text) = 0;
  // RegLoadKeyW: the hive file under a new name below HKEY_USERS. Needs the
  // backup and restore privileges enabled.
  virtual long LoadUserHive(const std::wstring& name, const std::wstring& file) = 0;
  // RegUnLoadKeyW of a hive loaded so; refused while keys in it are open.
  virtual long UnloadUserHive(const std::wstring& name) = 0;
  // The target of a link key opened as a link: its "SymbolicLinkValue", a
  // REG_LINK holding the native path ("\REGISTRY\USER\.DEFAULT");
  // kRegNotFound when the key is no link.
  virtual long QueryLinkTarget(RegKey key, std::wstring* target) = 0;
};

// REG_LINK, the type of a link key's "SymbolicLinkValue".
constexpr uint32_t kRegTypeLink = 6;

}  // namespace platform
