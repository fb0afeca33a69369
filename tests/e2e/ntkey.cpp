// ntkey: makes and removes registry keys and values whose names only the
// native calls carry whole, as any program of a user can: names holding NUL
// units, and chains of keys as deep as Windows allows. The end-to-end tests
// plant them below the registry targets; reg.exe cannot, and would loop on
// such a name when it deletes a tree (it opens the name as a C string, the
// empty name, which is the parent again).
//   ntkey add KEY NAME...          the chain KEY\NAME\NAME... (made as needed)
//   ntkey chain KEY NAME DEPTH     DEPTH keys named NAME, one below the other
//   ntkey value KEY NAME           a REG_SZ value named NAME in KEY
//   ntkey has KEY NAME...          exit 0 when KEY\NAME\NAME... is there, else 1
//   ntkey has-value KEY NAME       exit 0 when KEY holds a value NAME, else 1
//   ntkey delete-value KEY NAME    the value NAME of KEY, when it is there
//   ntkey link KEY NAME TARGET     a link key KEY\NAME (KEY made as needed) that
//                                  leads to TARGET, a native path
//                                  ("\Registry\Machine\Software\...")
//   ntkey delete KEY               KEY with everything below it, links as links;
//                                  a key whose rights were taken away gets them
//                                  back first (as its owner)
// KEY is a path as reg.exe takes it (HKCU\..., HKLM\..., HKU\...; the 32-bit
// tool sees the 32-bit view, as the 32-bit program does). In a NAME, \0 stands
// for a NUL unit. Exit code 2: a call failed (the message says which).
#include <windows.h>
// sddl.h and winternl.h need the types of windows.h.
#include <sddl.h>
#include <winternl.h>

#include <cstdio>
#include <string>
#include <vector>

extern "C" {
NTSTATUS NTAPI NtCreateKey(PHANDLE key, ACCESS_MASK access, POBJECT_ATTRIBUTES attributes,
                           ULONG titleIndex, PUNICODE_STRING className, ULONG options,
                           PULONG disposition);
NTSTATUS NTAPI NtOpenKey(PHANDLE key, ACCESS_MASK access, POBJECT_ATTRIBUTES attributes);
NTSTATUS NTAPI NtDeleteKey(HANDLE key);
NTSTATUS NTAPI NtSetValueKey(HANDLE key, PUNICODE_STRING name, ULONG titleIndex, ULONG type,
                             PVOID data, ULONG size);
NTSTATUS NTAPI NtDeleteValueKey(HANDLE key, PUNICODE_STRING name);
NTSTATUS NTAPI NtQueryValueKey(HANDLE key, PUNICODE_STRING name, int infoClass, PVOID info,
                               ULONG length, PULONG resultLength);
}

namespace {

constexpr NTSTATUS kAccessDenied = static_cast<NTSTATUS>(0xC0000022);
constexpr NTSTATUS kBufferTooSmall = static_cast<NTSTATUS>(0xC0000023);
constexpr NTSTATUS kBufferOverflow = static_cast<NTSTATUS>(0x80000005);

class Key {
 public:
  Key() = default;
  explicit Key(HANDLE handle) : handle_(handle) {}
  ~Key() {
    if (handle_) CloseHandle(handle_);
  }
  Key(Key&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
  Key& operator=(Key&& other) noexcept {
    std::swap(handle_, other.handle_);
    return *this;
  }
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_ = nullptr;
};

int Fail(const char* what, long status) {
  std::fprintf(stderr, "ntkey: %s failed: 0x%08lX\n", what, static_cast<unsigned long>(status));
  return 2;
}

// A name of the command line, with \0 taken for a NUL unit.
std::wstring Unescape(const wchar_t* text) {
  std::wstring name;
  for (const wchar_t* c = text; *c; ++c) {
    if (c[0] == L'\\' && c[1] == L'0') {
      name += L'\0';
      ++c;
    } else {
      name += *c;
    }
  }
  return name;
}

UNICODE_STRING Counted(const std::wstring& name) {
  UNICODE_STRING counted;
  counted.Buffer = const_cast<PWSTR>(name.data());
  counted.Length = static_cast<USHORT>(name.size() * sizeof(wchar_t));
  counted.MaximumLength = counted.Length;
  return counted;
}

// Opens or makes one key of a counted name below an open one, a link as the
// link.
NTSTATUS OpenOne(HANDLE parent, const std::wstring& name, bool create, Key* key,
                 ACCESS_MASK access = KEY_ALL_ACCESS) {
  UNICODE_STRING counted = Counted(name);
  OBJECT_ATTRIBUTES attributes;
  InitializeObjectAttributes(&attributes, &counted, OBJ_CASE_INSENSITIVE | OBJ_OPENLINK, parent,
                             nullptr);
  HANDLE opened = nullptr;
  const NTSTATUS status = create ? NtCreateKey(&opened, access, &attributes, 0, nullptr,
                                               REG_OPTION_NON_VOLATILE, nullptr)
                                 : NtOpenKey(&opened, access, &attributes);
  if (status == 0) *key = Key(opened);
  return status;
}

// Opens one key to delete it; one whose rights were taken away gets full
// rights for everyone first, which its owner may always give.
NTSTATUS OpenToDelete(HANDLE parent, const std::wstring& name, Key* key) {
  NTSTATUS status = OpenOne(parent, name, false, key);
  if (status != kAccessDenied) return status;
  Key owned;
  if (OpenOne(parent, name, false, &owned, WRITE_DAC)) return status;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;;KA;;;WD)", SDDL_REVISION_1,
                                                            &descriptor, nullptr))
    return status;
  RegSetKeySecurity(static_cast<HKEY>(owned.get()), DACL_SECURITY_INFORMATION, descriptor);
  LocalFree(descriptor);
  return OpenOne(parent, name, false, key);
}

// The key of a reg.exe path.
LONG OpenPath(const std::wstring& path, bool create, Key* key) {
  const size_t slash = path.find(L'\\');
  const std::wstring root = path.substr(0, slash);
  HKEY hive = nullptr;
  if (root == L"HKCU" || root == L"HKEY_CURRENT_USER") hive = HKEY_CURRENT_USER;
  if (root == L"HKLM" || root == L"HKEY_LOCAL_MACHINE") hive = HKEY_LOCAL_MACHINE;
  if (root == L"HKU" || root == L"HKEY_USERS") hive = HKEY_USERS;
  if (!hive || slash == std::wstring::npos) return ERROR_BAD_PATHNAME;
  HKEY opened = nullptr;
  const std::wstring rest = path.substr(slash + 1);
  const LONG status =
      create ? RegCreateKeyExW(hive, rest.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &opened,
                               nullptr)
             : RegOpenKeyExW(hive, rest.c_str(), REG_OPTION_OPEN_LINK, KEY_ALL_ACCESS, &opened);
  if (status == ERROR_SUCCESS) *key = Key(opened);
  return status;
}

// Deletes an open key with everything below it; the way down is a list of
// its own, so that the deepest tree Windows allows goes too.
NTSTATUS DeleteTree(Key top) {
  struct Level {
    Key key;
    std::vector<std::wstring> names;
  };
  std::vector<Level> way;
  way.push_back({std::move(top), {}});
  bool listed = false;
  NTSTATUS failed = 0;
  while (!way.empty()) {
    Level& level = way.back();
    if (!listed) {
      wchar_t name[256];
      for (DWORD i = 0;; ++i) {
        DWORD length = 256;
        if (RegEnumKeyExW(static_cast<HKEY>(level.key.get()), i, name, &length, nullptr, nullptr,
                          nullptr, nullptr) != ERROR_SUCCESS)
          break;
        level.names.emplace_back(name, length);
      }
    }
    if (level.names.empty()) {
      if (const NTSTATUS status = NtDeleteKey(level.key.get())) failed = status;
      way.pop_back();
      listed = true;
      continue;
    }
    Key child;
    const NTSTATUS status = OpenToDelete(level.key.get(), level.names.back(), &child);
    level.names.pop_back();
    if (status) {
      failed = status;
      listed = true;
      continue;
    }
    way.push_back({std::move(child), {}});
    listed = false;
  }
  return failed;
}

int Chain(const std::wstring& path, const std::vector<std::wstring>& names, bool create) {
  Key at;
  if (const LONG status = OpenPath(path, create, &at))
    return create ? Fail("opening the key", status) : 1;
  for (const std::wstring& name : names) {
    Key next;
    if (const NTSTATUS status = OpenOne(at.get(), name, create, &next))
      return create ? Fail("NtCreateKey", status) : 1;
    at = std::move(next);
  }
  return 0;
}

int HasValue(const std::wstring& path, const std::wstring& name) {
  Key key;
  if (OpenPath(path, false, &key)) return 1;
  UNICODE_STRING counted = Counted(name);
  ULONG needed = 0;
  const NTSTATUS status = NtQueryValueKey(key.get(), &counted, 0, nullptr, 0, &needed);
  return status == 0 || status == kBufferTooSmall || status == kBufferOverflow ? 0 : 1;
}

int SetValue(const std::wstring& path, const std::wstring& name) {
  Key key;
  if (const LONG status = OpenPath(path, true, &key)) return Fail("opening the key", status);
  UNICODE_STRING counted = Counted(name);
  wchar_t data[] = L"planted";
  if (const NTSTATUS status = NtSetValueKey(key.get(), &counted, 0, REG_SZ, data, sizeof data))
    return Fail("NtSetValueKey", status);
  return 0;
}

int DeleteValue(const std::wstring& path, const std::wstring& name) {
  Key key;
  if (OpenPath(path, false, &key)) return 0;
  UNICODE_STRING counted = Counted(name);
  NtDeleteValueKey(key.get(), &counted);
  return 0;
}

// A link key as Windows makes one: created as a link, its REG_LINK value
// "SymbolicLinkValue" the target's native path, without a terminating NUL.
int MakeLink(const std::wstring& path, const std::wstring& name, const std::wstring& target) {
  Key parent;
  if (const LONG status = OpenPath(path, true, &parent)) return Fail("opening the key", status);
  UNICODE_STRING counted = Counted(name);
  OBJECT_ATTRIBUTES attributes;
  InitializeObjectAttributes(&attributes, &counted, OBJ_CASE_INSENSITIVE | OBJ_OPENLINK,
                             parent.get(), nullptr);
  HANDLE opened = nullptr;
  if (const NTSTATUS status =
          NtCreateKey(&opened, KEY_ALL_ACCESS | KEY_CREATE_LINK, &attributes, 0, nullptr,
                      REG_OPTION_NON_VOLATILE | REG_OPTION_CREATE_LINK, nullptr))
    return Fail("NtCreateKey of the link", status);
  const Key link(opened);
  std::wstring value = L"SymbolicLinkValue";
  UNICODE_STRING valueName = Counted(value);
  if (const NTSTATUS status =
          NtSetValueKey(link.get(), &valueName, 0, REG_LINK, const_cast<wchar_t*>(target.data()),
                        static_cast<ULONG>(target.size() * sizeof(wchar_t))))
    return Fail("NtSetValueKey of the link's target", status);
  return 0;
}

int Usage() {
  std::fprintf(stderr,
               "usage: ntkey add|has KEY NAME... | chain KEY NAME DEPTH | "
               "value|has-value|delete-value KEY NAME | delete KEY | link KEY NAME TARGET\n");
  return 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) return Usage();
  const std::wstring command = argv[1];
  const std::wstring path = argv[2];
  std::vector<std::wstring> names;
  for (int i = 3; i < argc; ++i) names.push_back(Unescape(argv[i]));
  if (command == L"add" && !names.empty()) return Chain(path, names, true);
  if (command == L"has") return Chain(path, names, false);
  if (command == L"chain" && names.size() == 2) {
    const int depth = _wtoi(argv[4]);
    return Chain(path, std::vector<std::wstring>(depth > 0 ? depth : 0, names[0]), true);
  }
  if (command == L"value" && names.size() == 1) return SetValue(path, names[0]);
  if (command == L"has-value" && names.size() == 1) return HasValue(path, names[0]);
  if (command == L"delete-value" && names.size() == 1) return DeleteValue(path, names[0]);
  if (command == L"link" && names.size() == 2) return MakeLink(path, names[0], argv[4]);
  if (command == L"delete" && names.empty()) {
    Key key;
    if (OpenPath(path, false, &key)) return 0;  // nothing there
    if (const NTSTATUS status = DeleteTree(std::move(key)))
      return Fail("deleting the tree", status);
    return 0;
  }
  return Usage();
}
