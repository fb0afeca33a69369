// What each backup in UndoDlls holds, kept where only administrators may
// write: HKEY_LOCAL_MACHINE\Software\Tilvaro\Backups, one REG_BINARY value
// per backup name (the SHA-256 of the data, then its size in 8 bytes, low
// byte first). A 32-bit program on 64-bit Windows sees that key as
// HKEY_LOCAL_MACHINE\Software\Wow6432Node\Tilvaro\Backups.
#pragma once

#include <cstdint>
#include <string>

namespace removal {

// Where the records lie, below HKEY_LOCAL_MACHINE.
extern const wchar_t kBackupRecordKey[];

// The record of data: its digest and size, 40 bytes. 0 or the error of the
// crypto API.
uint32_t FingerprintOf(const std::string& data, std::string* fingerprint);

// What the record says of a backup's data.
enum class Proof {
  kNone,     // no record (made before records were kept, or by hand), or
             // one that others could have written
  kMatches,  // the program wrote exactly this data
  kDiffers,  // the data changed since the program wrote it
};

Proof CheckRecord(const std::wstring& name, const std::string& fingerprint);
// Removes the record of name, before its backup is written anew. 0 also
// when there was none.
long ForgetRecord(const std::wstring& name);
// Records the fingerprint of the backup name, replacing an older one.
long Record(const std::wstring& name, const std::string& fingerprint);

}  // namespace removal
