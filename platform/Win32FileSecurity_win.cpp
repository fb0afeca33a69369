// Who owns an open entry and who else may write into it, and the folder only
// administrators may change: the security descriptors of files on Windows.
#include <windows.h>
// aclapi.h and sddl.h need the types of windows.h.
#include <aclapi.h>
#include <sddl.h>

#include <string>
#include <vector>

#include "platform/Win32FileHandles_win.h"
#include "platform/win/Handles_win.h"

namespace platform::handles {

namespace {

using Sid = std::vector<BYTE>;

// Frees what the security functions allocate with LocalAlloc.
class LocalMemory {
 public:
  LocalMemory() = default;
  ~LocalMemory() {
    if (memory_) LocalFree(memory_);
  }
  LocalMemory(const LocalMemory&) = delete;
  LocalMemory& operator=(const LocalMemory&) = delete;
  template <typename T>
  T* ReceiveAs() {
    return reinterpret_cast<T*>(&memory_);
  }
  HLOCAL get() const { return memory_; }

 private:
  HLOCAL memory_ = nullptr;
};

Sid SidOf(const wchar_t* text) {
  LocalMemory memory;
  PSID* sid = memory.ReceiveAs<PSID>();
  if (!ConvertStringSidToSidW(text, sid)) return {};
  const BYTE* bytes = static_cast<const BYTE*>(*sid);
  return Sid(bytes, bytes + GetLengthSid(*sid));
}

Sid CurrentUser() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
  FileHandle owned(token);
  DWORD size = 0;
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::vector<ULONGLONG> buffer(size / sizeof(ULONGLONG) + 1);
  if (!GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) return {};
  const PSID sid = reinterpret_cast<const TOKEN_USER*>(buffer.data())->User.Sid;
  const BYTE* bytes = static_cast<const BYTE*>(sid);
  return Sid(bytes, bytes + GetLengthSid(sid));
}

// Administrators, SYSTEM, TrustedInstaller and the account the program runs
// as; with CREATOR OWNER too for the entries of an access list.
const std::vector<Sid>& TrustedSids(bool withCreatorOwner) {
  static const std::vector<Sid> owners = {
      SidOf(L"S-1-5-32-544"), SidOf(L"S-1-5-18"),
      SidOf(L"S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464"), CurrentUser()};
  static const std::vector<Sid> withCreator = [] {
    std::vector<Sid> sids = owners;
    sids.push_back(SidOf(L"S-1-3-0"));
    return sids;
  }();
  return withCreatorOwner ? withCreator : owners;
}

bool IsTrusted(PSID sid, bool withCreatorOwner) {
  for (const Sid& trusted : TrustedSids(withCreatorOwner))
    if (!trusted.empty() && EqualSid(sid, const_cast<BYTE*>(trusted.data()))) return true;
  return false;
}

// The rights that let someone put, change or remove entries in a folder, or
// change the folder's rights.
constexpr ACCESS_MASK kWriteRights = FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY | FILE_WRITE_DATA |
                                     FILE_APPEND_DATA | DELETE | FILE_DELETE_CHILD | WRITE_DAC |
                                     WRITE_OWNER;

}  // namespace

uint32_t OwnerIsTrusted(FileRef ref, bool* trusted) {
  PSID owner = nullptr;
  LocalMemory descriptor;
  const DWORD error =
      GetSecurityInfo(KernelHandleOf(ref), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner,
                      nullptr, nullptr, nullptr, descriptor.ReceiveAs<PSECURITY_DESCRIPTOR>());
  if (error != ERROR_SUCCESS) return error;
  *trusted = owner && IsTrusted(owner, false);
  return kErrorSuccess;
}

uint32_t OthersMayWrite(FileRef folder, bool* mayWrite) {
  PACL dacl = nullptr;
  LocalMemory descriptor;
  const DWORD error =
      GetSecurityInfo(KernelHandleOf(folder), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                      nullptr, &dacl, nullptr, descriptor.ReceiveAs<PSECURITY_DESCRIPTOR>());
  if (error != ERROR_SUCCESS) return error;
  *mayWrite = dacl == nullptr;  // no access list: everyone may do everything
  GENERIC_MAPPING mapping = {FILE_GENERIC_READ, FILE_GENERIC_WRITE, FILE_GENERIC_EXECUTE,
                             FILE_ALL_ACCESS};
  for (DWORD i = 0; dacl && i < dacl->AceCount && !*mayWrite; ++i) {
    void* ace = nullptr;
    if (!GetAce(dacl, i, &ace)) continue;
    const auto* header = static_cast<const ACE_HEADER*>(ace);
    if (header->AceType != ACCESS_ALLOWED_ACE_TYPE || (header->AceFlags & INHERIT_ONLY_ACE))
      continue;
    auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
    ACCESS_MASK mask = allowed->Mask;
    MapGenericMask(&mask, &mapping);
    if ((mask & kWriteRights) && !IsTrusted(&allowed->SidStart, true)) *mayWrite = true;
  }
  return kErrorSuccess;
}

uint32_t CreateProtectedDir(const std::wstring& path) {
  LocalMemory descriptor;
  // A system without security descriptors (Windows 9x, and Wine when it
  // plays one) answers "not implemented": its folders have no rights to set.
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(
          L"D:P(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)(A;OICI;0x1200a9;;;WD)", SDDL_REVISION_1,
          descriptor.ReceiveAs<PSECURITY_DESCRIPTOR>(), nullptr) &&
      GetLastError() != ERROR_CALL_NOT_IMPLEMENTED)
    return GetLastError();
  SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor.get(), FALSE};
  // The \\?\ form keeps blanks and dots at the end of the name.
  const std::wstring exact = path.rfind(L"\\\\", 0) == 0 ? path : L"\\\\?\\" + path;
  return CreateDirectoryW(exact.c_str(), descriptor.get() ? &attributes : nullptr) ? kErrorSuccess
                                                                                   : GetLastError();
}

}  // namespace platform::handles
