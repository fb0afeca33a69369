// The records of the backups. The key is made by the program with rights
// for Administrators and SYSTEM only; a key there that others own or may
// change, or a link, proves nothing.
#include "removal/BackupRecords.h"

#include "platform/Platform.h"
#include "removal/Sha256.h"

namespace removal {

const wchar_t kBackupRecordKey[] = L"Software\\Tilvaro\\Backups";

namespace {

using platform::Reg;
using platform::RegKeyHandle;

constexpr size_t kFingerprintSize = 40;

// value in upper-case hex, with leading zeros to digits.
std::wstring HexDigits(uint64_t value, int digits) {
  std::wstring text(digits, L'0');
  for (int i = digits - 1; i >= 0; --i, value >>= 4) text[i] = L"0123456789ABCDEF"[value & 15];
  return text;
}

// Whether the open key is one whose values only administrators wrote.
bool Trustworthy(platform::RegKey key) {
  uint32_t type = 0;
  if (Reg().QueryValueType(key, L"SymbolicLinkValue", &type) == platform::kRegSuccess &&
      type == platform::kRegTypeLink)
    return false;
  bool adminOnly = false;
  return Reg().KeyIsAdminOnly(key, &adminOnly) == platform::kRegSuccess && adminOnly;
}

// Opens the record key as `access`, the key itself and never what a link
// leads to; a key that proves nothing is refused.
long OpenRecords(platform::KeyAccess access, RegKeyHandle* key) {
  if (long error =
          Reg().Open(platform::kHkeyLocalMachine, kBackupRecordKey, access, true, key->Receive()))
    return error;
  return Trustworthy(key->get()) ? platform::kRegSuccess : platform::kRegAccessDenied;
}

// Opens the record key to change it, made first when missing.
long OpenRecordsToWrite(RegKeyHandle* key) {
  RegKeyHandle made;
  if (long error =
          Reg().CreateProtectedKey(platform::kHkeyLocalMachine, kBackupRecordKey, made.Receive()))
    return error;
  return OpenRecords(platform::KeyAccess::kAll, key);
}

}  // namespace

std::string FingerprintOf(const std::string& data) {
  std::string fingerprint = removal::Sha256(data);
  uint64_t size = data.size();
  for (int i = 0; i < 8; ++i, size >>= 8) fingerprint += static_cast<char>(size & 0xFF);
  return fingerprint;
}

uint64_t SizeOf(const std::string& fingerprint) {
  uint64_t size = 0;
  if (fingerprint.size() != kFingerprintSize) return 0;
  for (size_t i = kFingerprintSize; i > kFingerprintSize - 8; --i)
    size = (size << 8) | static_cast<unsigned char>(fingerprint[i - 1]);
  return size;
}

std::wstring RecordName(const platform::FileId& folder, const std::wstring& name) {
  return HexDigits(folder.volumeSerial, 8) + L'-' + HexDigits(folder.index, 16) + L'\\' + name;
}

Record RecordOf(const platform::FileId& folder, const std::wstring& name) {
  Record record;
  RegKeyHandle key;
  if (OpenRecords(platform::KeyAccess::kVerify, &key) != platform::kRegSuccess) return record;
  std::string data;
  if (Reg().QueryBinaryValue(key.get(), RecordName(folder, name), &data) != platform::kRegSuccess)
    return record;
  record.kept = true;
  if (data.empty() || data.size() % kFingerprintSize != 0) return record;
  for (size_t at = 0; at < data.size(); at += kFingerprintSize)
    record.fingerprints.push_back(data.substr(at, kFingerprintSize));
  return record;
}

long WriteRecord(const platform::FileId& folder, const std::wstring& name,
                 const std::vector<std::string>& fingerprints) {
  RegKeyHandle key;
  if (long error = OpenRecordsToWrite(&key)) return error;
  std::string data;
  for (const std::string& fingerprint : fingerprints) data += fingerprint;
  return Reg().SetBinaryValue(key.get(), RecordName(folder, name), data);
}

long ForgetRecord(const platform::FileId& folder, const std::wstring& name) {
  RegKeyHandle key;
  const long error = OpenRecords(platform::KeyAccess::kAll, &key);
  if (error == platform::kRegNotFound) return platform::kRegSuccess;
  if (error) return error;
  const long deleted = Reg().DeleteValue(key.get(), RecordName(folder, name));
  return deleted == platform::kRegNotFound ? platform::kRegSuccess : deleted;
}

}  // namespace removal
