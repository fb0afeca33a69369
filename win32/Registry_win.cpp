// The registry service on Windows: the advapi32 A functions for the
// catalogue's paths and values, the W functions for names the registry
// lists, NtOpenKey for a listed name that holds a NUL unit, and NtDeleteKey
// to delete an open key itself.
#include <cwchar>
#include <iterator>
#include <string>
#include <vector>

#include "win32/Ansi_win.h"
#include "win32/FileHandles_win.h"
#include "win32/Handles_win.h"
#include "win32/Nt_win.h"
#include "win32/Services_win.h"

// sddl.h needs the types of windows.h.
#include <sddl.h>

namespace platform {

namespace {

HKEY AsHkey(RegKey key) { return reinterpret_cast<HKEY>(key); }

REGSAM AccessMask(KeyAccess access) {
  switch (access) {
    case KeyAccess::kAll:
      return KEY_ALL_ACCESS;
    case KeyAccess::kRead:
      // The 32-bit program would otherwise see a redirected HKLM\Software.
      return KEY_READ | KEY_WOW64_64KEY;
    case KeyAccess::kVerify:
      return KEY_QUERY_VALUE | READ_CONTROL;
    case KeyAccess::kQuery:
      break;
  }
  return KEY_QUERY_VALUE;
}

long Opened(LONG status, HKEY opened, RegKey* key) {
  *key = status == ERROR_SUCCESS ? reinterpret_cast<RegKey>(opened) : 0;
  return status;
}

// A name or path that a C string cannot carry whole: a call would act on the
// shorter name before the NUL unit.
bool HoldsNul(const std::wstring& text) { return text.find(L'\0') != std::wstring::npos; }

// NtOpenKey of one counted name relative to an open key. The 32-bit view of
// the registry differs only at keys of fixed names ("Software" ...), none of
// which holds a NUL unit: the child of such a name lies in its parent's view
// whatever the bits say, and the bits are left out, since a Windows without
// them would take them for rights that the key does not grant.
LONG OpenCounted(HKEY parent, const std::wstring& name, REGSAM access, bool asLink, HKEY* key) {
  UNICODE_STRING counted = CountedName(name.data(), name.size());
  OBJECT_ATTRIBUTES attributes;
  InitializeObjectAttributes(&attributes, &counted,
                             OBJ_CASE_INSENSITIVE | (asLink ? OBJ_OPENLINK : 0), parent, nullptr);
  HANDLE opened = nullptr;
  const NTSTATUS status = NtOpenKey(&opened, access & ~KEY_WOW64_RES, &attributes);
  *key = status == kStatusSuccess ? static_cast<HKEY>(opened) : nullptr;
  return static_cast<LONG>(ErrorOf(status));
}

// The rights that change a key's values, keys, rights or owner.
constexpr ACCESS_MASK kKeyChangeRights =
    KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_CREATE_LINK | DELETE | WRITE_DAC | WRITE_OWNER;

// RegCreateKeyExA of one key below an open one, with the rights given to a
// key that it makes. The rights are an SDDL text, which is ASCII: narrow, it
// takes half the room in the program.
LONG CreateOne(HKEY parent, const std::wstring& name, const char* rights, REGSAM access,
               HKEY* key) {
  LocalMemory<PSECURITY_DESCRIPTOR> descriptor;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(rights, SDDL_REVISION_1,
                                                            descriptor.Receive(), nullptr))
    return static_cast<LONG>(GetLastError());
  SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor.get(), FALSE};
  DWORD disposition = 0;
  return RegCreateKeyExA(parent, ToAnsi(name).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access,
                         &attributes, key, &disposition);
}

class Win32Reg final : public Registry {
 public:
  long Open(uint32_t hive, const std::wstring& path, KeyAccess access, bool asLink,
            RegKey* key) override {
    *key = 0;
    if (HoldsNul(path)) return kRegInvalidName;
    HKEY opened = nullptr;
    const LONG status =
        RegOpenKeyExA(HiveKey(hive), ToAnsi(path).c_str(), asLink ? REG_OPTION_OPEN_LINK : 0,
                      AccessMask(access), &opened);
    return Opened(status, opened, key);
  }

  long OpenChild(RegKey parent, const std::wstring& name, KeyAccess access, bool asLink,
                 RegKey* key) override {
    HKEY opened = nullptr;
    const LONG status =
        HoldsNul(name)
            ? OpenCounted(AsHkey(parent), name, AccessMask(access), asLink, &opened)
            : RegOpenKeyExW(AsHkey(parent), name.c_str(), asLink ? REG_OPTION_OPEN_LINK : 0,
                            AccessMask(access), &opened);
    return Opened(status, opened, key);
  }

  long QueryValueType(RegKey key, const std::wstring& name, uint32_t* type) override {
    if (HoldsNul(name)) return kRegInvalidName;
    DWORD valueType = 0;
    DWORD size = 0;
    const LONG status =
        RegQueryValueExA(AsHkey(key), ToAnsi(name).c_str(), nullptr, &valueType, nullptr, &size);
    *type = valueType;
    return status;
  }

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
    DWORD length = bufferChars;
    FILETIME written{};
    const LONG status = RegEnumKeyExW(AsHkey(key), index, buffer.data(), &length, nullptr, nullptr,
                                      nullptr, &written);
    buffer.resize(length < bufferChars ? length : bufferChars);
    *name = buffer;
    return status;
  }

  long DeleteOpened(RegKey key) override {
    return static_cast<long>(ErrorOf(NtDeleteKey(AsHkey(key))));
  }

  long DeleteValue(RegKey key, const std::wstring& name) override {
    if (HoldsNul(name)) return kRegInvalidName;
    return RegDeleteValueA(AsHkey(key), ToAnsi(name).c_str());
  }

  long CreateProtectedKey(uint32_t hive, const std::wstring& path, RegKey* key) override {
    *key = 0;
    if (HoldsNul(path)) return kRegInvalidName;
    HKEY at = HiveKey(hive);
    Hkey held;  // the key reached so far, once it is one this walk opened
    size_t begin = 0;
    for (;;) {
      const size_t end = path.find(L'\\', begin);
      const bool last = end == std::wstring::npos;
      const std::wstring part = path.substr(begin, last ? std::wstring::npos : end - begin);
      const REGSAM access =
          last ? KEY_QUERY_VALUE | KEY_SET_VALUE | READ_CONTROL : KEY_CREATE_SUB_KEY;
      HKEY next = nullptr;
      // Owner Administrators needs an account that may give that owner.
      LONG status = CreateOne(at, part, "O:BAD:P(A;CI;KA;;;BA)(A;CI;KA;;;SY)", access, &next);
      if (status == ERROR_INVALID_OWNER)
        status = CreateOne(at, part, "D:P(A;CI;KA;;;BA)(A;CI;KA;;;SY)", access, &next);
      if (status != ERROR_SUCCESS) return status;
      held.Reset(next);
      at = next;
      if (last) break;
      begin = end + 1;
    }
    *key = reinterpret_cast<RegKey>(held.Release());
    return ERROR_SUCCESS;
  }

  long KeyIsAdminOnly(RegKey key, bool* adminOnly) override {
    const SECURITY_INFORMATION wanted = OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
    DWORD size = 0;
    LONG status = RegGetKeySecurity(AsHkey(key), wanted, nullptr, &size);
    if (status != ERROR_INSUFFICIENT_BUFFER) return status;
    std::vector<ULONGLONG> buffer(size / sizeof(ULONGLONG) + 1);
    status = RegGetKeySecurity(AsHkey(key), wanted, buffer.data(), &size);
    if (status != ERROR_SUCCESS) return status;
    PSID owner = nullptr;
    PACL dacl = nullptr;
    BOOL defaulted = FALSE;
    BOOL present = FALSE;
    if (!GetSecurityDescriptorOwner(buffer.data(), &owner, &defaulted) ||
        !GetSecurityDescriptorDacl(buffer.data(), &present, &dacl, &defaulted))
      return static_cast<LONG>(GetLastError());
    GENERIC_MAPPING mapping = {KEY_READ, KEY_WRITE, KEY_EXECUTE, KEY_ALL_ACCESS};
    *adminOnly = present && !handles::OthersMayChange(owner, dacl, mapping, kKeyChangeRights);
    return ERROR_SUCCESS;
  }

  long SetBinaryValue(RegKey key, const std::wstring& name, const std::string& data) override {
    if (HoldsNul(name)) return kRegInvalidName;
    return RegSetValueExA(AsHkey(key), ToAnsi(name).c_str(), 0, REG_BINARY,
                          reinterpret_cast<const BYTE*>(data.data()),
                          static_cast<DWORD>(data.size()));
  }

  long QueryBinaryValue(RegKey key, const std::wstring& name, std::string* data) override {
    if (HoldsNul(name)) return kRegInvalidName;
    const std::string ansi = ToAnsi(name);
    DWORD type = 0;
    DWORD size = 0;
    LONG status = RegQueryValueExA(AsHkey(key), ansi.c_str(), nullptr, &type, nullptr, &size);
    if (status != ERROR_SUCCESS) return status;
    if (type != REG_BINARY) return kRegWrongType;
    std::string buffer(size, '\0');
    status = RegQueryValueExA(AsHkey(key), ansi.c_str(), nullptr, &type,
                              reinterpret_cast<BYTE*>(buffer.data()), &size);
    if (status != ERROR_SUCCESS) return status;
    if (type != REG_BINARY) return kRegWrongType;
    buffer.resize(size);
    *data = buffer;
    return ERROR_SUCCESS;
  }

  void Close(RegKey key) override { RegCloseKey(AsHkey(key)); }

  long QueryText(RegKey key, const std::wstring& name, std::wstring* text) override {
    text->clear();
    if (HoldsNul(name)) return kRegInvalidName;
    DWORD type = 0;
    DWORD bytes = 0;
    LONG status = RegQueryValueExW(AsHkey(key), name.c_str(), nullptr, &type, nullptr, &bytes);
    if (status != ERROR_SUCCESS) return status;
    if (type != REG_SZ && type != REG_EXPAND_SZ) return ERROR_INVALID_DATA;
    // Room for a terminating NUL that the stored text may lack.
    std::wstring buffer(bytes / sizeof(wchar_t) + 1, L'\0');
    bytes = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
    status = RegQueryValueExW(AsHkey(key), name.c_str(), nullptr, &type,
                              reinterpret_cast<BYTE*>(buffer.data()), &bytes);
    if (status != ERROR_SUCCESS) return status;
    buffer.resize(wcsnlen(buffer.c_str(), buffer.size()));
    if (type != REG_EXPAND_SZ) {
      *text = buffer;
      return ERROR_SUCCESS;
    }
    const DWORD needed = ExpandEnvironmentStringsW(buffer.c_str(), nullptr, 0);
    if (!needed) return static_cast<long>(GetLastError());
    std::wstring expanded(needed, L'\0');
    if (!ExpandEnvironmentStringsW(buffer.c_str(), expanded.data(), needed))
      return static_cast<long>(GetLastError());
    expanded.resize(wcsnlen(expanded.c_str(), expanded.size()));
    *text = expanded;
    return ERROR_SUCCESS;
  }

  long LoadUserHive(const std::wstring& name, const std::wstring& file) override {
    if (HoldsNul(name) || HoldsNul(file)) return kRegInvalidName;
    return RegLoadKeyW(HKEY_USERS, name.c_str(), file.c_str());
  }

  long UnloadUserHive(const std::wstring& name) override {
    if (HoldsNul(name)) return kRegInvalidName;
    return RegUnLoadKeyW(HKEY_USERS, name.c_str());
  }

  long QueryLinkTarget(RegKey key, std::wstring* target) override {
    target->clear();
    // A native path is at most 32767 characters; REG_LINK data has no NUL.
    std::wstring buffer(32768, L'\0');
    DWORD type = 0;
    DWORD bytes = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
    const LONG status = RegQueryValueExW(AsHkey(key), L"SymbolicLinkValue", nullptr, &type,
                                         reinterpret_cast<BYTE*>(buffer.data()), &bytes);
    if (status != ERROR_SUCCESS) return status;
    if (type != REG_LINK) return kRegNotFound;
    buffer.resize(bytes / sizeof(wchar_t));
    *target = buffer;
    return ERROR_SUCCESS;
  }
};

}  // namespace

Registry& Win32Registry() {
  static Win32Reg registry;
  return registry;
}

}  // namespace platform
