// The contract tests' world on Windows (run under Wine): a scratch folder in
// the temp folder and a scratch key below HKCU\Software\TilvaroContract.
#include <windows.h>
// sddl.h needs the types of windows.h.
#include <sddl.h>

#include <string>
#include <vector>

#include "ContractWorld.h"
#include "platform/Handles_win.h"
#include "platform/Win32Platform_win.h"

namespace contract {

namespace {

constexpr wchar_t kKeyBase[] = L"Software\\TilvaroContract";

class Key {
 public:
  Key() = default;
  ~Key() {
    if (key_) RegCloseKey(key_);
  }
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;
  HKEY* Receive() { return &key_; }
  HKEY get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

std::wstring UniqueName() {
  static int counter = 0;
  return std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(GetTickCount()) + L"-" +
         std::to_wstring(++counter);
}

void DeleteFolderTree(const std::wstring& folder) {
  std::vector<std::pair<std::wstring, bool>> entries;
  WIN32_FIND_DATAW data;
  platform::FindHandle find(FindFirstFileW((folder + L"\\*").c_str(), &data));
  if (find) {
    do {
      const std::wstring name = data.cFileName;
      if (name == L"." || name == L"..") continue;
      entries.emplace_back(folder + L"\\" + name,
                           (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
    } while (FindNextFileW(find.get(), &data));
  }
  find.Reset();
  for (const auto& [path, isDir] : entries) {
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (isDir)
      DeleteFolderTree(path);
    else
      DeleteFileW(path.c_str());
  }
  SetFileAttributesW(folder.c_str(), FILE_ATTRIBUTE_NORMAL);
  RemoveDirectoryW(folder.c_str());
}

void DeleteKeyTree(HKEY parent, const std::wstring& name) {
  {
    Key key;
    if (RegOpenKeyExW(parent, name.c_str(), 0, KEY_ALL_ACCESS, key.Receive()) != ERROR_SUCCESS)
      return;
    std::vector<std::wstring> children;
    wchar_t child[256];
    for (DWORD i = 0;; ++i) {
      DWORD length = 256;
      if (RegEnumKeyExW(key.get(), i, child, &length, nullptr, nullptr, nullptr, nullptr) !=
          ERROR_SUCCESS)
        break;
      children.emplace_back(child, length);
    }
    for (const std::wstring& c : children) DeleteKeyTree(key.get(), c);
  }
  RegDeleteKeyW(parent, name.c_str());
}

// Replaces the access list of a key, as its owner.
bool SetKeyAccess(const std::wstring& path, const wchar_t* sddl) {
  Key key;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, WRITE_DAC, key.Receive()) != ERROR_SUCCESS)
    return false;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &descriptor,
                                                            nullptr))
    return false;
  const LONG status = RegSetKeySecurity(key.get(), DACL_SECURITY_INFORMATION, descriptor);
  LocalFree(descriptor);
  return status == ERROR_SUCCESS;
}

// The native path of HKEY_CURRENT_USER: \Registry\User\<the user's SID>.
std::wstring CurrentUserNativePath() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
  platform::FileHandle owned(token);
  DWORD size = 0;
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::vector<BYTE> buffer(size);
  if (!GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) return {};
  wchar_t* sid = nullptr;
  if (!ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &sid))
    return {};
  std::wstring path = std::wstring(L"\\Registry\\User\\") + sid;
  LocalFree(sid);
  return path;
}

// Deletes the link itself; RegDeleteKey would act on its target.
void DeleteRegistryLink(const std::wstring& path) {
  using NtDeleteKeyFn = LONG(WINAPI*)(HANDLE);
  const auto ntDeleteKey = reinterpret_cast<NtDeleteKeyFn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtDeleteKey")));
  Key key;
  if (ntDeleteKey && RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), REG_OPTION_OPEN_LINK,
                                   KEY_ALL_ACCESS, key.Receive()) == ERROR_SUCCESS)
    ntDeleteKey(key.get());
}

class Held final : public HeldFile {
 public:
  explicit Held(HANDLE file) : file_(file) {}

 private:
  platform::FileHandle file_;
};

class Win32World final : public World {
 public:
  Win32World() {
    platform::Install(platform::Win32Services(nullptr));
    wchar_t temp[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, temp);
    root_ = std::wstring(temp) + L"tilvaro-contract-" + UniqueName();  // temp ends in a backslash
    CreateDirectoryW(root_.c_str(), nullptr);
    keyRoot_ = std::wstring(kKeyBase) + L"\\" + UniqueName();
    MakeKey(keyRoot_);
  }

  ~Win32World() override {
    for (const std::wstring& path : lockedKeys_) SetKeyAccess(path, L"D:P(A;;KA;;;WD)");
    for (const std::wstring& path : links_) DeleteRegistryLink(path);
    DeleteKeyTree(HKEY_CURRENT_USER, keyRoot_);
    Key base;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_ALL_ACCESS, base.Receive()) == 0)
      RegDeleteKeyW(base.get(), L"TilvaroContract");  // only once it is empty
    DeleteFolderTree(root_);
  }

  Deviations Known() override {
    const bool wine = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
    Deviations known;
    known.copyReplacesReadOnlyOrHidden = wine;
    known.archiveAlwaysSet = wine;
    return known;
  }

  std::wstring Root() override { return root_; }

  void MakeFile(const std::wstring& path, uint32_t attributes,
                const std::string& content) override {
    platform::FileHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                          FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    if (file && !content.empty())
      WriteFile(file.get(), content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
    file.Reset();
    if (attributes) SetFileAttributesW(path.c_str(), attributes);
  }

  void MakeDir(const std::wstring& path, uint32_t attributes) override {
    CreateDirectoryW(path.c_str(), nullptr);
    if (attributes) SetFileAttributesW(path.c_str(), attributes | FILE_ATTRIBUTE_DIRECTORY);
  }

  std::string Content(const std::wstring& path) override {
    platform::FileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                          OPEN_EXISTING, 0, nullptr));
    std::string content;
    char buffer[4096];
    DWORD read = 0;
    while (file && ReadFile(file.get(), buffer, sizeof buffer, &read, nullptr) && read > 0)
      content.append(buffer, read);
    return content;
  }

  std::unique_ptr<HeldFile> HoldOpen(const std::wstring& path) override {
    return std::make_unique<Held>(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                              OPEN_EXISTING, 0, nullptr));
  }

  std::wstring FolderLink() override {
    // Prepared by the test command: Windows programs cannot make the Unix
    // directory link that Wine shows as a reparse point.
    wchar_t link[MAX_PATH] = {};
    const DWORD length = GetEnvironmentVariableW(L"TILVARO_CONTRACT_FOLDER_LINK", link, MAX_PATH);
    return length > 0 && length < MAX_PATH ? std::wstring(link, length) : std::wstring();
  }

  uint32_t Hive() override { return platform::kHkeyCurrentUser; }
  std::wstring KeyRoot() override { return keyRoot_; }

  void MakeKey(const std::wstring& path) override {
    Key key;
    RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                    key.Receive(), nullptr);
  }

  void MakeValue(const std::wstring& path, const std::wstring& name, uint32_t type) override {
    Key key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_SET_VALUE, key.Receive()) == 0)
      RegSetValueExW(key.get(), name.c_str(), 0, type, nullptr, 0);
  }

  bool MakeKeyReadOnly(const std::wstring& path) override {
    // Read for everyone, and the right to give the rights back afterwards.
    if (!SetKeyAccess(path, L"D:P(A;;KRWD;;;WD)")) return false;
    lockedKeys_.push_back(path);
    return true;
  }

  bool MakeRegistryLink(const std::wstring& path, const std::wstring& target) override {
    const std::wstring user = CurrentUserNativePath();
    if (user.empty()) return false;
    Key key;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_CREATE_LINK,
                        KEY_ALL_ACCESS | KEY_CREATE_LINK, nullptr, key.Receive(),
                        nullptr) != ERROR_SUCCESS)
      return false;
    links_.push_back(path);
    const std::wstring native = user + L"\\" + target;
    return RegSetValueExW(key.get(), L"SymbolicLinkValue", 0, REG_LINK,
                          reinterpret_cast<const BYTE*>(native.data()),
                          static_cast<DWORD>(native.size() * sizeof(wchar_t))) == ERROR_SUCCESS;
  }

  bool AnsiHolds(const std::wstring& text) override {
    BOOL usedDefault = FALSE;
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), static_cast<int>(text.size()),
                        nullptr, 0, nullptr, &usedDefault);
    return !usedDefault;
  }

 private:
  std::wstring root_;
  std::wstring keyRoot_;
  std::vector<std::wstring> lockedKeys_;
  std::vector<std::wstring> links_;
};

}  // namespace

std::unique_ptr<World> MakeWorld() { return std::make_unique<Win32World>(); }

}  // namespace contract
