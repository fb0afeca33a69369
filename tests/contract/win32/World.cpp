// The contract tests' world on Windows (run under Wine): a scratch folder in
// the temp folder and a scratch key below HKCU\Software\TilvaroContract.
#include <windows.h>
// aclapi.h, sddl.h and winternl.h need the types of windows.h.
#include <aclapi.h>
#include <sddl.h>
#include <winternl.h>

#include <string>
#include <vector>

#include "ContractWorld.h"
#include "win32/FileHandles_win.h"
#include "win32/Handles_win.h"
#include "win32/Nt_win.h"
#include "win32/Services_win.h"

// The native call that makes a key of a counted name: the only way to a name
// that holds a NUL unit, which any program of the user can make.
extern "C" NTSTATUS NTAPI NtCreateKey(PHANDLE key, ACCESS_MASK access,
                                      POBJECT_ATTRIBUTES attributes, ULONG titleIndex,
                                      PUNICODE_STRING className, ULONG options, PULONG disposition);

namespace contract {

namespace {

// Worlds of several runs can share this key, so each makes its own subkey below it, and the key
// itself goes only once no other subkey is left.
constexpr wchar_t kKeyBase[] = L"Software\\TilvaroContract";

using Key = platform::Hkey;

// Process id, tick count and a counter, such as 4120-93512-1 and then 4120-93512-2. The counter
// keeps two names apart that are asked for within the same tick.
std::wstring UniqueName() {
  static int counter = 0;
  return std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(GetTickCount()) + L"-" +
         std::to_wstring(++counter);
}

// Gathers the entries of one folder first and deletes them afterwards, so that nothing is removed
// while the search still walks the folder. Errors are passed over: what cannot be deleted stays,
// and so do the folders above it.
void DeleteFolderTree(const std::wstring& folder) {
  std::vector<std::pair<std::wstring, bool>> entries;
  WIN32_FIND_DATAW data;
  platform::FindHandle find(FindFirstFileW((folder + L"\\*").c_str(), &data));
  if (find) {
    do {
      const std::wstring name = data.cFileName;
      // Following these two would recurse into the same folder without end, or climb out of the
      // scratch folder.
      if (name == L"." || name == L"..") continue;
      entries.emplace_back(folder + L"\\" + name,
                           (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
    } while (FindNextFileW(find.get(), &data));
  }
  // An open search keeps a handle on the folder, which would stand in the way of RemoveDirectoryW
  // below. Closing it here also means that the recursion does not hold one search per level.
  find.Reset();
  for (const auto& [path, isDir] : entries) {
    // DeleteFileW refuses a read-only file, and the tests make files with such attributes. The
    // same holds for RemoveDirectoryW and the folder itself further down.
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (isDir)
      DeleteFolderTree(path);
    else
      DeleteFileW(path.c_str());
  }
  SetFileAttributesW(folder.c_str(), FILE_ATTRIBUTE_NORMAL);
  RemoveDirectoryW(folder.c_str());
}

// Opens or makes one key of a counted name below an open one, never
// following a link.
bool OpenOne(HKEY parent, const std::wstring& name, ACCESS_MASK access, bool create, Key* key) {
  UNICODE_STRING counted = platform::CountedName(name.data(), name.size());
  OBJECT_ATTRIBUTES attributes;
  // The name is looked up relative to parent. OBJ_OPENLINK makes the call open a link key itself
  // instead of the key it points to.
  InitializeObjectAttributes(&attributes, &counted, OBJ_CASE_INSENSITIVE | OBJ_OPENLINK, parent,
                             nullptr);
  HANDLE opened = nullptr;
  // NtCreateKey opens a key that exists already, so create means "make it if it is missing" and
  // does not fail on a second call.
  const NTSTATUS status = create ? NtCreateKey(&opened, access, &attributes, 0, nullptr, 0, nullptr)
                                 : NtOpenKey(&opened, access, &attributes);
  if (status != platform::kStatusSuccess) return false;
  key->Reset(static_cast<HKEY>(opened));
  return true;
}

// Opens or makes the key at a path below HKEY_CURRENT_USER one counted name
// at a time, so that the names may hold NUL units.
bool OpenPath(const std::wstring& path, ACCESS_MASK access, bool create, Key* key) {
  // For Software\TilvaroContract the first round takes units 0 to 7, "Software", and goes on at 9;
  // the second finds no further backslash and takes the rest as the last name. The caller's key is
  // set only when the whole path was opened.
  Key at;
  // The native calls need a real handle as the parent. HKEY_CURRENT_USER is only a predefined
  // value that the Reg functions translate, so it cannot be passed to OpenOne.
  if (RegOpenCurrentUser(KEY_CREATE_SUB_KEY | KEY_ENUMERATE_SUB_KEYS, at.Receive()) !=
      ERROR_SUCCESS)
    return false;
  size_t begin = 0;
  for (;;) {
    const size_t end = path.find(L'\\', begin);
    const bool last = end == std::wstring::npos;
    Key next;
    // Only the last key is opened with the access the caller asked for. The keys on the way get
    // just enough to reach or make the next one, so a caller's WRITE_DAC or KEY_ALL_ACCESS is not
    // demanded of them.
    if (!OpenOne(at.get(), path.substr(begin, last ? end : end - begin),
                 last ? access : KEY_CREATE_SUB_KEY | KEY_ENUMERATE_SUB_KEYS, create, &next))
      return false;
    at = std::move(next);
    if (last) break;
    begin = end + 1;
  }
  *key = std::move(at);
  return true;
}

// Deletes a key with everything below it, each by its counted name and
// through its own handle, a link as the link.
void DeleteKeyTree(HKEY parent, const std::wstring& name) {
  // A key that does not grant full access is left alone, and then its parents cannot be deleted
  // either. The destructor therefore gives locked keys their rights back before it comes here.
  Key key;
  if (!OpenOne(parent, name, KEY_ALL_ACCESS, false, &key)) return;
  // The names are collected before the first deletion because the enumeration goes by index:
  // deleting child 0 would move child 1 into its place, and the next index would skip it.
  std::vector<std::wstring> children;
  wchar_t child[256];
  for (DWORD i = 0;; ++i) {
    // Goes in as the size of the buffer and comes back as the length of the name, so it has to be
    // set anew for each child. A key name has at most 255 units, which leaves room for the ending
    // NUL.
    DWORD length = 256;
    if (RegEnumKeyExW(key.get(), i, child, &length, nullptr, nullptr, nullptr, nullptr) !=
        ERROR_SUCCESS)
      break;
    children.emplace_back(child, length);
  }
  for (const std::wstring& c : children) DeleteKeyTree(key.get(), c);
  // The system refuses to delete a key that still has subkeys, hence the children first.
  NtDeleteKey(key.get());
}

// Replaces the access list of a key, as its owner.
bool SetKeyAccess(const std::wstring& path, const wchar_t* sddl) {
  Key key;
  // An owner may change the access list even where the list grants nothing else, so this also
  // opens a key that MakeKeyReadOnly has locked.
  if (!OpenPath(path, WRITE_DAC, false, &key)) return false;
  platform::LocalMemory<PSECURITY_DESCRIPTOR> descriptor;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1,
                                                            descriptor.Receive(), nullptr))
    return false;
  return RegSetKeySecurity(key.get(), DACL_SECURITY_INFORMATION, descriptor.get()) == ERROR_SUCCESS;
}

// The native path of HKEY_CURRENT_USER: \Registry\User\<the user's SID>.
std::wstring CurrentUserNativePath() {
  platform::KernelHandle token;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.Receive())) return {};
  DWORD size = 0;
  // Asked without a buffer, the call fails but reports the size needed. If it reports none, the
  // second call fails too and the result is empty.
  GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
  std::vector<BYTE> buffer(size);
  if (!GetTokenInformation(token.get(), TokenUser, buffer.data(), size, &size)) return {};
  platform::LocalMemory<wchar_t*> sid;
  // The SID pointer in TOKEN_USER points into the same buffer, which therefore has to live until
  // the conversion is done.
  if (!ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid,
                              sid.Receive()))
    return {};
  return std::wstring(L"\\Registry\\User\\") + sid.get();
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

// The \\?\ form of a full path: Win32 keeps blanks and dots at the end.
std::wstring Exact(const std::wstring& path) { return L"\\\\?\\" + path; }

// Looks a function up at run time, null when the loaded module does not export it. Callers use
// this both for functions that older systems lack and to recognise Wine by wine_get_version.
void* Export(const wchar_t* module, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(module), name));
}

// Sets the owner or the access list of a file from a descriptor in SDDL.
bool SetFileSecurity(const std::wstring& path, SECURITY_INFORMATION what, const wchar_t* sddl) {
  // The descriptor must contain the part that the second argument names. A part missing from the
  // SDDL stays null here; with DACL_SECURITY_INFORMATION a null list would mean full access for
  // everyone.
  platform::LocalMemory<PSECURITY_DESCRIPTOR> descriptor;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1,
                                                            descriptor.Receive(), nullptr))
    return false;
  BOOL present = FALSE, defaulted = FALSE;
  PSID owner = nullptr;
  PACL dacl = nullptr;
  // Owner and list are pointers into the descriptor, not copies, so it must outlive the call that
  // sets them.
  GetSecurityDescriptorOwner(descriptor.get(), &owner, &defaulted);
  GetSecurityDescriptorDacl(descriptor.get(), &present, &dacl, &defaulted);
  std::wstring name = path;
  return SetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT, what, owner, nullptr, dacl, nullptr) ==
         ERROR_SUCCESS;
}

// A symbolic link made by Windows itself (Vista and later, with the right to
// make links); Wine 8 answers CreateSymbolicLinkW with success but makes
// nothing, so the check afterwards decides.
bool MakeSymbolicLink(const std::wstring& path, const std::wstring& target, bool folder) {
  using CreateFn = BOOLEAN(WINAPI*)(LPCWSTR, LPCWSTR, DWORD);
  // Looked up by name because Windows XP has no such function; there the result is simply false.
  const auto create = reinterpret_cast<CreateFn>(Export(L"kernel32.dll", "CreateSymbolicLinkW"));
  if (!create || !create(path.c_str(), target.c_str(), folder ? 1 : 0)) return false;
  const DWORD attributes = GetFileAttributesW(path.c_str());
  // GetFileAttributesW describes the link and not its target, so a real link shows the reparse
  // point bit here.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// The file stays open exactly as long as this object lives; the share mode given when it was
// opened decides what others may do meanwhile.
class Held final : public HeldFile {
 public:
  explicit Held(HANDLE file) : file_(file) {}

 private:
  platform::FileHandle file_;
};

// One scratch folder and one scratch key per object. Whatever needs more than a plain deletion,
// locked keys and registry links, is written down when it is made, so that the destructor can undo
// it.
class Win32World final : public World {
 public:
  Win32World() {
    platform::Install(platform::Win32Services());
    wchar_t temp[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, temp);
    root_ = std::wstring(temp) + L"tilvaro-contract-" + UniqueName();  // temp ends in a backslash
    CreateDirectoryW(root_.c_str(), nullptr);
    keyRoot_ = std::wstring(kKeyBase) + L"\\" + UniqueName();
    // Makes the base key as well where it is missing, since OpenPath creates each level on its
    // way.
    MakeKey(keyRoot_);
  }

  ~Win32World() override {
    // The order matters: first full access again, since DeleteKeyTree opens each key with all
    // rights; then the links as links; then the tree.
    for (const std::wstring& path : lockedKeys_) SetKeyAccess(path, L"D:P(A;;KA;;;WD)");
    for (const std::wstring& path : links_) DeleteRegistryLink(path);
    Key base;
    if (OpenPath(kKeyBase, KEY_ALL_ACCESS, false, &base)) {
      // DeleteKeyTree wants a single name below the parent, so only the part after the last
      // backslash goes in: Software\TilvaroContract\4120-93512-2 gives 4120-93512-2.
      DeleteKeyTree(base.get(), keyRoot_.substr(keyRoot_.rfind(L'\\') + 1));
      NtDeleteKey(base.get());  // refused while it holds other keys
    }
    DeleteFolderTree(root_);
  }

  Deviations Known() override {
    // Wine's ntdll exports this function and that of Windows does not, so one lookup decides all
    // the deviations below.
    const bool wine = Export(L"ntdll.dll", "wine_get_version") != nullptr;
    Deviations known;
    known.copyReplacesReadOnlyOrHidden = wine;
    known.archiveAlwaysSet = wine;
    known.linksCannotBeDeleted = wine;
    known.deletesByOpenedName = wine;
    known.ownerIsAlwaysTheRunningAccount = wine;
    known.attributesSetWithoutTheRight = wine;
    known.deepFoldersReadAsLinks = wine;
    return known;
  }

  std::wstring Root() override { return root_; }

  void MakeFile(const std::wstring& path, uint32_t attributes,
                const std::string& content) override {
    platform::FileHandle file(CreateFileW(Exact(path).c_str(), GENERIC_WRITE, 0, nullptr,
                                          CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    if (file && !content.empty())
      WriteFile(file.get(), content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
    file.Reset();
    // Set last because it replaces the attributes as a whole, including the archive bit that a new
    // file gets. With 0 the file keeps what creating it gave.
    if (attributes) SetFileAttributesW(Exact(path).c_str(), attributes);
  }

  void MakeDir(const std::wstring& path, uint32_t attributes) override {
    CreateDirectoryW(Exact(path).c_str(), nullptr);
    if (attributes) SetFileAttributesW(Exact(path).c_str(), attributes | FILE_ATTRIBUTE_DIRECTORY);
  }

  // An empty result stands for an empty file as well as for one that cannot be opened; a test that
  // must tell them apart asks Exists too.
  std::string Content(const std::wstring& path) override {
    platform::FileHandle file(CreateFileW(Exact(path).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                          nullptr, OPEN_EXISTING, 0, nullptr));
    std::string content;
    char buffer[4096];
    DWORD read = 0;
    while (file && ReadFile(file.get(), buffer, sizeof buffer, &read, nullptr) && read > 0)
      content.append(buffer, read);
    return content;
  }

  // Others may still read the file, but opening it to write or to delete fails while it is held.
  std::unique_ptr<HeldFile> HoldOpen(const std::wstring& path) override {
    return std::make_unique<Held>(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                              OPEN_EXISTING, 0, nullptr));
  }

  // With no sharing at all, even another reader is refused. Opening needs write access, so a
  // read-only file cannot be held this way.
  std::unique_ptr<HeldFile> HoldAlone(const std::wstring& path) override {
    return std::make_unique<Held>(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                              nullptr, OPEN_EXISTING, 0, nullptr));
  }

  bool Exists(const std::wstring& path) override {
    // Reads only the attributes, so it answers for folders too, and for a link whose target is
    // gone.
    return GetFileAttributesW(Exact(path).c_str()) != INVALID_FILE_ATTRIBUTES;
  }

  // Wine cannot make a link from the Windows side: the test command makes
  // numbered sets of Unix links (see wine-contract.sh), shown by Wine as a
  // folder + reparse point and a plain file. Each call takes a fresh set.
  std::wstring PreparedLinks() {
    wchar_t folder[MAX_PATH] = {};
    const DWORD length = GetEnvironmentVariableW(L"TILVARO_CONTRACT_LINKS", folder, MAX_PATH);
    // A length of MAX_PATH or more is the size that would have been needed, and the buffer then
    // holds no usable path.
    if (length == 0 || length >= MAX_PATH) return {};
    // Static and not a member, so that a second world in this process does not get a set that an
    // earlier one has used. Folder and file links count together: FolderLink may take set 1 and
    // FileLink then set 2.
    static int taken = 0;
    const std::wstring set = std::wstring(folder, length) + L"\\" + std::to_wstring(++taken);
    return Exists(set) ? set : std::wstring();
  }

  // Takes a prepared set where there is one and otherwise makes target and link in the scratch
  // folder. An empty Link tells the test that no link could be made here.
  Link FolderLink() override {
    if (const std::wstring set = PreparedLinks(); !set.empty())
      return {set + L"\\folder-link", set + L"\\folder-target"};
    const std::wstring n = std::to_wstring(++madeLinks_);
    const Link link{root_ + L"\\link" + n, root_ + L"\\link-target" + n};
    MakeDir(link.target, 0);
    MakeFile(link.target + L"\\inner.txt", 0, {});
    return MakeSymbolicLink(link.path, link.target, true) ? link : Link{};
  }

  Link FileLink() override {
    if (const std::wstring set = PreparedLinks(); !set.empty())
      return {set + L"\\file-link", set + L"\\file-target.txt"};
    const std::wstring n = std::to_wstring(++madeLinks_);
    const Link link{root_ + L"\\file-link" + n, root_ + L"\\file-target" + n + L".txt"};
    MakeFile(link.target, 0, "secret");
    return MakeSymbolicLink(link.path, link.target, false) ? link : Link{};
  }

  bool MakeFolderChain(const std::wstring& folder, const std::wstring& name, int levels) override {
    constexpr ULONG kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    // CreateFileW opens a folder only with FILE_FLAG_BACKUP_SEMANTICS. SYNCHRONIZE is what the
    // synchronous mode of NtCreateFile below requires.
    platform::FileHandle at(CreateFileW(Exact(folder).c_str(), FILE_TRAVERSE | SYNCHRONIZE,
                                        kShareAll, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    for (int k = 0; at && k < levels; ++k) {
      UNICODE_STRING counted = platform::CountedName(name.data(), name.size());
      OBJECT_ATTRIBUTES attributes;
      InitializeObjectAttributes(&attributes, &counted, OBJ_CASE_INSENSITIVE, at.get(), nullptr);
      IO_STATUS_BLOCK io{};
      HANDLE made = nullptr;
      if (NtCreateFile(&made, FILE_TRAVERSE | SYNCHRONIZE, &attributes, &io, nullptr,
                       FILE_ATTRIBUTE_NORMAL, kShareAll, FILE_CREATE,
                       FILE_DIRECTORY_FILE | FILE_SYNCHRONOUS_IO_NONALERT, nullptr,
                       0) != platform::kStatusSuccess)
        return false;
      // The parent's handle is given up only now that the child is open, so two handles at most
      // are held at any depth.
      at.Reset(made);
    }
    return static_cast<bool>(at);
  }

  bool MakeHardLink(const std::wstring& path, const std::wstring& existing) override {
    return CreateHardLinkW(Exact(path).c_str(), Exact(existing).c_str(), nullptr) != FALSE;
  }

  bool Rename(const std::wstring& from, const std::wstring& to) override {
    // MoveFileW does not replace an existing file, so a taken target name gives false.
    return MoveFileW(Exact(from).c_str(), Exact(to).c_str()) != FALSE;
  }

  bool MakeOwnerUntrusted(const std::wstring& path) override {
    // Needs the right to give files away (administrators have it enabled
    // when elevated); the owner read back decides.
    if (!SetFileSecurity(path, OWNER_SECURITY_INFORMATION, L"O:BU")) return false;
    // Points into the descriptor, which has to stay until EqualSid has compared the two.
    PSID owner = nullptr;
    platform::LocalMemory<PSECURITY_DESCRIPTOR> descriptor;
    std::wstring name = path;
    if (GetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner,
                              nullptr, nullptr, nullptr, descriptor.Receive()) != ERROR_SUCCESS)
      return false;
    platform::LocalMemory<PSID> users;
    return ConvertStringSidToSidW(L"S-1-5-32-545", users.Receive()) && EqualSid(owner, users.get());
  }

  bool LetOthersWrite(const std::wstring& path) override {
    // Full access for Administrators, SYSTEM and Everyone; OICI hands the same on to files and
    // folders below.
    return SetFileSecurity(path, DACL_SECURITY_INFORMATION,
                           L"D:(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)(A;OICI;FA;;;WD)");
  }

  bool TryWrite(const std::wstring& path, const std::string& content) override {
    // Shares everything, so that this open adds no conflict of its own: a refusal comes from the
    // file's rights or attributes, or from another holder's share mode. The content overwrites the
    // start without cutting the rest: XY into abcdef leaves XYcdef.
    platform::FileHandle file(CreateFileW(path.c_str(), GENERIC_WRITE,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file) return false;
    DWORD written = 0;
    return WriteFile(file.get(), content.data(), static_cast<DWORD>(content.size()), &written,
                     nullptr) &&
           written == content.size();
  }

  uint32_t Hive() override { return platform::kHkeyCurrentUser; }
  std::wstring KeyRoot() override { return keyRoot_; }

  void MakeKey(const std::wstring& path) override {
    Key key;
    OpenPath(path, KEY_QUERY_VALUE, true, &key);
  }

  void MakeValue(const std::wstring& path, const std::wstring& name, uint32_t type) override {
    Key key;
    // The value has a name and a type but no data. The key must exist already, as OpenPath is
    // called without create.
    if (OpenPath(path, KEY_SET_VALUE, false, &key))
      RegSetValueExW(key.get(), name.c_str(), 0, type, nullptr, 0);
  }

  bool MakeKeyReadOnly(const std::wstring& path) override {
    // Read for everyone, and the right to give the rights back afterwards.
    if (!SetKeyAccess(path, L"D:P(A;;KRWD;;;WD)")) return false;
    // Remembered only after the lock has worked; the destructor unlocks exactly these.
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
    // Noted before the target is written, so that a link whose value could not be set is deleted
    // as well.
    links_.push_back(path);
    // A link holds a native path and knows nothing of HKEY_CURRENT_USER, so a target Software\X
    // becomes \Registry\User\<SID>\Software\X.
    const std::wstring native = user + L"\\" + target;
    // Value name and type are fixed by the system. The size is in bytes and leaves out the ending
    // NUL, which would otherwise count as part of the target.
    return RegSetValueExW(key.get(), L"SymbolicLinkValue", 0, REG_LINK,
                          reinterpret_cast<const BYTE*>(native.data()),
                          static_cast<DWORD>(native.size() * sizeof(wchar_t))) == ERROR_SUCCESS;
  }

  bool WriteRights(uintptr_t entry, uint32_t* rights) override {
    // NtQueryObject's ObjectBasicInformation: attributes, then the access
    // the handle was granted.
    using NtQueryObjectFn = LONG(WINAPI*)(HANDLE, int, void*, ULONG, ULONG*);
    const auto query = reinterpret_cast<NtQueryObjectFn>(Export(L"ntdll.dll", "NtQueryObject"));
    // The 14 values make up the 56 bytes of that structure; the call refuses a buffer of another
    // length.
    ULONG basic[14] = {};
    if (!query ||
        query(platform::handles::KernelHandleOf(entry), 0, basic, sizeof basic, nullptr) != 0)
      return false;
    *rights = basic[1] & (FILE_WRITE_DATA | FILE_APPEND_DATA | FILE_WRITE_EA | FILE_DELETE_CHILD |
                          FILE_WRITE_ATTRIBUTES | DELETE | WRITE_DAC | WRITE_OWNER);
    return true;
  }

  bool AnsiHolds(const std::wstring& text) override {
    BOOL usedDefault = FALSE;
    // No output buffer is needed, since only the flag counts. Without WC_NO_BEST_FIT_CHARS a
    // letter could be replaced by a similar one, such as A with a macron by a plain A, and would
    // pass as held.
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), static_cast<int>(text.size()),
                        nullptr, 0, nullptr, &usedDefault);
    return !usedDefault;
  }

 private:
  std::wstring root_;
  // Relative to HKEY_CURRENT_USER, as OpenPath and the Reg calls here expect.
  std::wstring keyRoot_;
  std::vector<std::wstring> lockedKeys_;
  std::vector<std::wstring> links_;
  // Shared by FolderLink and FileLink, so the names they make in one world do not repeat.
  int madeLinks_ = 0;
};

}  // namespace

// Each call gives a world of its own; its folder and key are cleaned up when the caller lets the
// pointer go.
std::unique_ptr<World> MakeWorld() { return std::make_unique<Win32World>(); }

}  // namespace contract
