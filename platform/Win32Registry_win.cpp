// The registry service on Windows: the advapi32 A functions for the
// catalogue's paths and values, the W functions for names the registry
// lists, and NtDeleteKey to delete an open key itself.
#include <iterator>
#include <string>

#include "platform/Ansi_win.h"
#include "platform/Nt_win.h"
#include "platform/Win32Platform_win.h"

namespace platform {

namespace {

HKEY AsHkey(RegKey key) { return reinterpret_cast<HKEY>(key); }

// KEY_QUERY_VALUE is enough for QueryValueType and QueryInfo. EnumKey, DeleteValue and
// DeleteOpened need rights that only kAll brings.
REGSAM AccessMask(KeyAccess access) {
  return access == KeyAccess::kAll ? KEY_ALL_ACCESS : KEY_QUERY_VALUE;
}

// The common end of Open and OpenChild: a failed open leaves 0 in *key, never a stale handle.
long Opened(LONG status, HKEY opened, RegKey* key) {
  *key = status == ERROR_SUCCESS ? reinterpret_cast<RegKey>(opened) : 0;
  return status;
}

class Win32Reg final : public Registry {
 public:
  // With asLink a registry link is opened itself instead of the key it points to. This decides
  // what DeleteOpened removes: the link or its target.
  long Open(uint32_t hive, const std::wstring& path, KeyAccess access, bool asLink,
            RegKey* key) override {
    HKEY opened = nullptr;
    const LONG status =
        RegOpenKeyExA(HiveKey(hive), ToAnsi(path).c_str(), asLink ? REG_OPTION_OPEN_LINK : 0,
                      AccessMask(access), &opened);
    return Opened(status, opened, key);
  }

  // The name goes to the W function unconverted, so a name from EnumKey finds its key even if the
  // ANSI code page lacks some of its characters.
  long OpenChild(RegKey parent, const std::wstring& name, KeyAccess access, bool asLink,
                 RegKey* key) override {
    HKEY opened = nullptr;
    const LONG status =
        RegOpenKeyExW(AsHkey(parent), name.c_str(), asLink ? REG_OPTION_OPEN_LINK : 0,
                      AccessMask(access), &opened);
    return Opened(status, opened, key);
  }

  // No data buffer is given, so just the type is fetched, whatever the value's size.
  long QueryValueType(RegKey key, const std::wstring& name, uint32_t* type) override {
    DWORD valueType = 0;
    DWORD size = 0;
    const LONG status =
        RegQueryValueExA(AsHkey(key), ToAnsi(name).c_str(), nullptr, &valueType, nullptr, &size);
    *type = valueType;
    return status;
  }

  // The length leaves out the terminator, so EnumKey needs one character more than *maxSubKeyLen.
  long QueryInfo(RegKey key, uint32_t* subKeys, uint32_t* maxSubKeyLen) override {
    DWORD count = 0;
    DWORD longest = 0;
    const LONG status = RegQueryInfoKeyW(AsHkey(key), nullptr, nullptr, nullptr, &count, &longest,
                                         nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    *subKeys = count;
    *maxSubKeyLen = longest;
    return status;
  }

  long EnumKey(RegKey key, uint32_t index, uint32_t bufferChars, std::wstring* name) override {
    // A buffer of blanks whose first `length` characters are the name, as
    // the call leaves them, whether or not it succeeded.
    std::wstring buffer(bufferChars, L' ');
    // Room including the terminator on the way in, length without it on the way out: 9 in and 8
    // out for "Software".
    DWORD length = bufferChars;
    FILETIME written{};
    const LONG status = RegEnumKeyExW(AsHkey(key), index, buffer.data(), &length, nullptr, nullptr,
                                      nullptr, &written);
    // The smaller number is taken so that resize can only shorten the buffer, never add characters
    // the call did not write.
    buffer.resize(length < bufferChars ? length : bufferChars);
    *name = buffer;
    return status;
  }

  // Deletes the key behind the handle, with no second lookup by name that could reach a different
  // key. A key with subkeys is refused. NtDeleteKey returns an NTSTATUS, hence ErrorOf. The handle
  // stays open and still needs Close.
  long DeleteOpened(RegKey key) override {
    return static_cast<long>(ErrorOf(NtDeleteKey(AsHkey(key))));
  }

  long DeleteValue(RegKey key, const std::wstring& name) override {
    return RegDeleteValueA(AsHkey(key), ToAnsi(name).c_str());
  }

  void Close(RegKey key) override { RegCloseKey(AsHkey(key)); }
};

}  // namespace

// One object for the whole process, built on the first call.
Registry& Win32Registry() {
  static Win32Reg registry;
  return registry;
}

}  // namespace platform
