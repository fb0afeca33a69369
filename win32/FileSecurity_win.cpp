// Who owns an open entry and who else may write into it, and the folder only
// administrators may change: the security descriptors of files on Windows.
#include <windows.h>
// aclapi.h and sddl.h need the types of windows.h.
#include <aclapi.h>
#include <sddl.h>

#include <cstddef>
#include <string>
#include <vector>

#include "win32/FileHandles_win.h"
#include "win32/Handles_win.h"

namespace platform::handles {

namespace {

using Sid = std::vector<BYTE>;

Sid SidOf(const char* text) {
  LocalMemory<PSID> sid;
  if (!ConvertStringSidToSidA(text, sid.Receive())) return {};
  const BYTE* bytes = static_cast<const BYTE*>(sid.get());
  return Sid(bytes, bytes + GetLengthSid(sid.get()));
}

Sid CurrentUser() {
  KernelHandle token;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.Receive())) return {};
  DWORD size = 0;
  GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
  std::vector<ULONGLONG> buffer(size / sizeof(ULONGLONG) + 1);
  if (!GetTokenInformation(token.get(), TokenUser, buffer.data(), size, &size)) return {};
  const PSID sid = reinterpret_cast<const TOKEN_USER*>(buffer.data())->User.Sid;
  const BYTE* bytes = static_cast<const BYTE*>(sid);
  return Sid(bytes, bytes + GetLengthSid(sid));
}

// TOKEN_ELEVATION_TYPE, which the headers show only for Vista and later:
// 1 is a token without a second half (XP, UAC off, the built-in
// Administrator, a standard user).
constexpr int kTokenElevationType = 18;
constexpr DWORD kElevationTypeDefault = 1;

// Whether the account the program runs as is itself an administrator, so
// that what it owns no one less may have made. With a split token the
// unelevated half of the same account owns its files alike: then the
// account is not trusted, only the Administrators group.
bool RunningAccountIsAdministrator() {
  KernelHandle token;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.Receive())) return false;
  DWORD type = 0;
  DWORD size = 0;
  if (GetTokenInformation(token.get(), static_cast<TOKEN_INFORMATION_CLASS>(kTokenElevationType),
                          &type, sizeof type, &size) &&
      type != kElevationTypeDefault)
    return false;
  const Sid administrators = SidOf("S-1-5-32-544");
  BOOL member = FALSE;
  return !administrators.empty() &&
         CheckTokenMembership(nullptr, const_cast<BYTE*>(administrators.data()), &member) && member;
}

// Administrators, SYSTEM, TrustedInstaller and the account the program runs
// as when it is an administrator; with CREATOR OWNER too for the entries of
// an access list.
const std::vector<Sid>& TrustedSids(bool withCreatorOwner) {
  static const std::vector<Sid> owners = [] {
    std::vector<Sid> sids = {
        SidOf("S-1-5-32-544"), SidOf("S-1-5-18"),
        SidOf("S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464")};
    if (RunningAccountIsAdministrator()) sids.push_back(CurrentUser());
    return sids;
  }();
  static const std::vector<Sid> withCreator = [] {
    std::vector<Sid> sids = owners;
    sids.push_back(SidOf("S-1-3-0"));
    return sids;
  }();
  return withCreatorOwner ? withCreator : owners;
}

bool IsTrusted(PSID sid, bool withCreatorOwner) {
  for (const Sid& trusted : TrustedSids(withCreatorOwner))
    if (!trusted.empty() && EqualSid(sid, const_cast<BYTE*>(trusted.data()))) return true;
  return false;
}

// The rights that let someone put, change or remove entries in a folder,
// change a file's data, or change the rights.
constexpr ACCESS_MASK kWriteRights = FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY | FILE_WRITE_DATA |
                                     FILE_APPEND_DATA | DELETE | FILE_DELETE_CHILD | WRITE_DAC |
                                     WRITE_OWNER;

// The ACE types that take rights away or grant none (audits, alarms,
// labels, attributes, policies, trust labels). Every other type, one
// unknown today included, is counted as an allow entry.
bool GrantsNothing(BYTE type) {
  switch (type) {
    case ACCESS_DENIED_ACE_TYPE:
    case SYSTEM_AUDIT_ACE_TYPE:
    case SYSTEM_ALARM_ACE_TYPE:
    case ACCESS_DENIED_OBJECT_ACE_TYPE:
    case SYSTEM_AUDIT_OBJECT_ACE_TYPE:
    case SYSTEM_ALARM_OBJECT_ACE_TYPE:
    case ACCESS_DENIED_CALLBACK_ACE_TYPE:
    case ACCESS_DENIED_CALLBACK_OBJECT_ACE_TYPE:
    case SYSTEM_AUDIT_CALLBACK_ACE_TYPE:
    case SYSTEM_ALARM_CALLBACK_ACE_TYPE:
    case SYSTEM_AUDIT_CALLBACK_OBJECT_ACE_TYPE:
    case SYSTEM_ALARM_CALLBACK_OBJECT_ACE_TYPE:
    case 0x11:  // mandatory label
    case 0x12:  // resource attribute
    case 0x13:  // scoped policy
    case 0x14:  // process trust label
      return true;
    default:
      return false;
  }
}

// The SID of an allow entry, where its layout is known; nullptr otherwise.
PSID SidOfAllowed(const ACE_HEADER* header) {
  const BYTE* ace = reinterpret_cast<const BYTE*>(header);
  switch (header->AceType) {
    case ACCESS_ALLOWED_ACE_TYPE:
    case ACCESS_ALLOWED_CALLBACK_ACE_TYPE:
      return const_cast<BYTE*>(ace + offsetof(ACCESS_ALLOWED_ACE, SidStart));
    case ACCESS_ALLOWED_OBJECT_ACE_TYPE:
    case ACCESS_ALLOWED_CALLBACK_OBJECT_ACE_TYPE: {
      const auto* object = reinterpret_cast<const ACCESS_ALLOWED_OBJECT_ACE*>(ace);
      size_t at = offsetof(ACCESS_ALLOWED_OBJECT_ACE, ObjectType);
      if (object->Flags & ACE_OBJECT_TYPE_PRESENT) at += sizeof(GUID);
      if (object->Flags & ACE_INHERITED_OBJECT_TYPE_PRESENT) at += sizeof(GUID);
      return const_cast<BYTE*>(ace + at);
    }
    default:
      return nullptr;
  }
}

}  // namespace

bool OthersMayChange(void* ownerSid, void* accessList, const GENERIC_MAPPING& mapping,
                     ACCESS_MASK changeRights) {
  const PSID owner = ownerSid;
  const PACL dacl = static_cast<PACL>(accessList);
  // The owner may always rewrite the rights; no access list lets everyone
  // do everything.
  if (!owner || !IsTrusted(owner, false) || !dacl) return true;
  for (DWORD i = 0; i < dacl->AceCount; ++i) {
    void* ace = nullptr;
    if (!GetAce(dacl, i, &ace)) return true;
    const auto* header = static_cast<const ACE_HEADER*>(ace);
    // An inherit-only entry gives its rights to what is made inside later,
    // not to this entry; what the program judges inside is judged by its
    // own access list.
    if (GrantsNothing(header->AceType) || (header->AceFlags & INHERIT_ONLY_ACE)) continue;
    // The mask follows the header in every type of entry.
    ACCESS_MASK mask = reinterpret_cast<const ACCESS_ALLOWED_ACE*>(ace)->Mask;
    MapGenericMask(&mask, const_cast<GENERIC_MAPPING*>(&mapping));
    if (!(mask & changeRights)) continue;
    const PSID sid = SidOfAllowed(header);
    if (!sid || !IsValidSid(sid) || !IsTrusted(sid, true)) return true;
  }
  return false;
}

}  // namespace platform::handles

namespace platform {

// The accounts trusted and the rights that count as writing, from above.
using handles::IsTrusted;
using handles::kWriteRights;

namespace {

// The owner of an open entry; it points into the descriptor, which has to
// outlive it.
DWORD ReadOwner(FileRef ref, LocalMemory<PSECURITY_DESCRIPTOR>* descriptor, PSID* owner) {
  *owner = nullptr;
  return GetSecurityInfo(handles::KernelHandleOf(ref), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION,
                         owner, nullptr, nullptr, nullptr, descriptor->Receive());
}

}  // namespace

uint32_t Win32Fs::OwnerIsTrusted(FileRef ref, bool* trusted) {
  PSID owner = nullptr;
  LocalMemory<PSECURITY_DESCRIPTOR> descriptor;
  const DWORD error = ReadOwner(ref, &descriptor, &owner);
  if (error != ERROR_SUCCESS) return error;
  *trusted = owner && IsTrusted(owner, false);
  return kErrorSuccess;
}

uint32_t Win32Fs::OwnerOf(FileRef ref, std::wstring* sid) {
  sid->clear();
  PSID owner = nullptr;
  LocalMemory<PSECURITY_DESCRIPTOR> descriptor;
  const DWORD error = ReadOwner(ref, &descriptor, &owner);
  if (error != ERROR_SUCCESS) return error;
  if (!owner) return kErrorSuccess;
  LocalMemory<wchar_t*> text;
  if (!ConvertSidToStringSidW(owner, text.Receive())) return GetLastError();
  *sid = text.get();
  return kErrorSuccess;
}

uint32_t Win32Fs::OthersMayWrite(FileRef ref, bool* mayWrite) {
  PSID owner = nullptr;
  PACL dacl = nullptr;
  LocalMemory<PSECURITY_DESCRIPTOR> descriptor;
  const DWORD error = GetSecurityInfo(handles::KernelHandleOf(ref), SE_FILE_OBJECT,
                                      OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                                      &owner, nullptr, &dacl, nullptr, descriptor.Receive());
  if (error != ERROR_SUCCESS) return error;
  GENERIC_MAPPING mapping = {FILE_GENERIC_READ, FILE_GENERIC_WRITE, FILE_GENERIC_EXECUTE,
                             FILE_ALL_ACCESS};
  *mayWrite = handles::OthersMayChange(owner, dacl, mapping, kWriteRights);
  return kErrorSuccess;
}

namespace {

// Makes an entry with the rights of an SDDL text: first the text with owner
// Administrators, which needs an account that may give that owner (an
// administrator's), then the one without, which leaves the account's own.
// A system without security descriptors (Windows 9x, and Wine when it plays
// one) answers "not implemented" and makes the entry without rights. SDDL
// texts are ASCII, so they are kept narrow: half the room in the program.
template <typename Make>
uint32_t MakeWithRights(const char* withOwner, const char* withoutOwner, Make make) {
  for (const char* text : {withOwner, withoutOwner}) {
    LocalMemory<PSECURITY_DESCRIPTOR> descriptor;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(text, SDDL_REVISION_1,
                                                              descriptor.Receive(), nullptr) &&
        GetLastError() != ERROR_CALL_NOT_IMPLEMENTED)
      return GetLastError();
    const uint32_t error = make(descriptor.get());
    if (error != ERROR_INVALID_OWNER) return error;
  }
  return ERROR_INVALID_OWNER;
}

}  // namespace

uint32_t Win32Fs::CreateWithOwnRights(FileRef folder, const std::wstring& name, FileRef* ref,
                                      ULONG attributes) {
  return MakeWithRights("O:BAD:P(A;;FA;;;BA)(A;;FA;;;SY)(A;;FR;;;WD)",
                        "D:P(A;;FA;;;BA)(A;;FA;;;SY)(A;;FR;;;WD)",
                        [&](PSECURITY_DESCRIPTOR descriptor) {
                          return CreateFileWithSecurity(folder, name, descriptor, ref, attributes);
                        });
}

uint32_t Win32Fs::CreateFileIn(FileRef folder, const std::wstring& name, NewFile made,
                               FileRef* ref) {
  if (made == NewFile::kFolderRights) return CreateWithFolderRights(folder, name, ref);
  return CreateWithOwnRights(
      folder, name, ref,
      made == NewFile::kHiddenOwnRights ? FILE_ATTRIBUTE_HIDDEN : FILE_ATTRIBUTE_NORMAL);
}

uint32_t Win32Fs::CreateProtectedDir(const std::wstring& path) {
  // The \\?\ form keeps blanks and dots at the end of the name.
  const std::wstring exact = path.rfind(L"\\\\", 0) == 0 ? path : L"\\\\?\\" + path;
  return MakeWithRights("O:BAD:P(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)(A;OICI;0x1200a9;;;WD)",
                        "D:P(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)(A;OICI;0x1200a9;;;WD)",
                        [&](PSECURITY_DESCRIPTOR descriptor) -> uint32_t {
                          SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
                          return CreateDirectoryW(exact.c_str(), descriptor ? &attributes : nullptr)
                                     ? kErrorSuccess
                                     : GetLastError();
                        });
}

}  // namespace platform
