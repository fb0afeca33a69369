// What each backup in UndoDlls holds, kept where only administrators may
// write: HKEY_LOCAL_MACHINE\Software\Tilvaro\Backups, one REG_BINARY value
// per backup. A 32-bit program on 64-bit Windows sees that key as
// HKEY_LOCAL_MACHINE\Software\Wow6432Node\Tilvaro\Backups.
//
// A value is named by the backup folder and the backup: the volume serial
// number and the file index of UndoDlls, then the backup's name, as in
// "1A2B3C4D-00000000000104D2\CD_GIF.DLL". Two copies of the program on one
// machine (a stick, a copy in the Windows folder) so keep records of their
// own, and a folder put in the place of UndoDlls finds none. Its data is a
// list of fingerprints (the SHA-256 of the data, then its size in 8 bytes,
// low byte first, 40 bytes each): the data the backup may hold. Mostly one;
// two while a new backup takes the place of an older one, as the old stays
// provable until the new bears its name (Backups.cpp).
//
// Records of earlier versions were named by the backup's name alone. Such a
// record may be another copy's, so it proves nothing: its backup counts as
// one without a record, judged by its owner and rights, and the value is
// left for the copy that wrote it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Files.h"

namespace removal {

// Where the records lie, below HKEY_LOCAL_MACHINE.
extern const wchar_t kBackupRecordKey[];

// The record of data: its digest and size, 40 bytes.
std::string FingerprintOf(const std::string& data);
// The size of the data that a fingerprint was made of.
uint64_t SizeOf(const std::string& fingerprint);

// The name of the value that records the backup name in the folder.
std::wstring RecordName(const platform::FileId& folder, const std::wstring& name);

// What the record of one backup says.
struct Record {
  // A record the program can trust is there: one that only administrators
  // could have written, in the key itself (not where a link leads).
  bool kept = false;
  // The data the backup may hold; none of a record that is no list of
  // fingerprints, which no data matches.
  std::vector<std::string> fingerprints;
};

// The record of the backup name in the folder, read with read rights only:
// a standard user reads it as an administrator does.
Record RecordOf(const platform::FileId& folder, const std::wstring& name);
// Records that the backup name in the folder may hold the data of any of
// the fingerprints, in place of what was recorded.
long WriteRecord(const platform::FileId& folder, const std::wstring& name,
                 const std::vector<std::string>& fingerprints);
// Removes that record; 0 also when there was none.
long ForgetRecord(const platform::FileId& folder, const std::wstring& name);

}  // namespace removal
