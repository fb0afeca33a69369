// The records of the backups. The key is made by the program with rights
// for Administrators and SYSTEM only; a key there that others own or may
// change, or a link, proves nothing.
#include "removal/BackupRecords.h"

#include "platform/Platform.h"

namespace removal {

const wchar_t kBackupRecordKey[] = L"Software\\Tilvaro\\Backups";

namespace {

using platform::Reg;
using platform::RegKeyHandle;

// Whether the open key is one whose values only administrators wrote.
bool Trustworthy(platform::RegKey key) {
  uint32_t type = 0;
  if (Reg().QueryValueType(key, L"SymbolicLinkValue", &type) == platform::kRegSuccess &&
      type == platform::kRegTypeLink)
    return false;
  bool adminOnly = false;
  return Reg().KeyIsAdminOnly(key, &adminOnly) == platform::kRegSuccess && adminOnly;
}

// Opens the record key, the key itself and never what a link leads to.
long OpenRecords(bool create, RegKeyHandle* key) {
  if (create) {
    RegKeyHandle made;
    if (long error =
            Reg().CreateProtectedKey(platform::kHkeyLocalMachine, kBackupRecordKey, made.Receive()))
      return error;
  }
  // With every right, reading the owner and rights included; a program
  // without administrator rights gets no records.
  if (long error = Reg().Open(platform::kHkeyLocalMachine, kBackupRecordKey,
                              platform::KeyAccess::kAll, true, key->Receive()))
    return error;
  return Trustworthy(key->get()) ? platform::kRegSuccess : platform::kRegAccessDenied;
}

}  // namespace

uint32_t FingerprintOf(const std::string& data, std::string* fingerprint) {
  std::string digest;
  if (uint32_t error = platform::Sys().Sha256(data, &digest)) return error;
  uint64_t size = data.size();
  for (int i = 0; i < 8; ++i, size >>= 8) digest += static_cast<char>(size & 0xFF);
  *fingerprint = digest;
  return 0;
}

Proof CheckRecord(const std::wstring& name, const std::string& fingerprint) {
  RegKeyHandle key;
  if (OpenRecords(false, &key) != platform::kRegSuccess) return Proof::kNone;
  std::string recorded;
  if (Reg().QueryBinaryValue(key.get(), name, &recorded) != platform::kRegSuccess)
    return Proof::kNone;
  return recorded == fingerprint ? Proof::kMatches : Proof::kDiffers;
}

long ForgetRecord(const std::wstring& name) {
  RegKeyHandle key;
  const long error = Reg().Open(platform::kHkeyLocalMachine, kBackupRecordKey,
                                platform::KeyAccess::kAll, true, key.Receive());
  if (error == platform::kRegNotFound) return platform::kRegSuccess;
  if (error) return error;
  // The records of a key that proves nothing are never believed.
  if (!Trustworthy(key.get())) return platform::kRegSuccess;
  const long deleted = Reg().DeleteValue(key.get(), name);
  return deleted == platform::kRegNotFound ? platform::kRegSuccess : deleted;
}

long Record(const std::wstring& name, const std::string& fingerprint) {
  RegKeyHandle key;
  if (long error = OpenRecords(true, &key)) return error;
  return Reg().SetBinaryValue(key.get(), name, fingerprint);
}

}  // namespace removal
