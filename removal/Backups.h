// The backups in UndoDlls: written as new files, never through what lies
// there, each with its record (BackupRecords.h), and read back only when
// they are what the program wrote.
#pragma once

#include <cstdint>
#include <string>

namespace removal {

// Copies the file at sourcePath into backupDir under name: the record and
// an old entry of that name go first (a link as the link), then the copy
// is made as a new file with rights of its own and the source's time, and
// its record is kept. 0 or the error; nothing is written when the source
// is not a plain file, and no backup stays without its record.
uint32_t WriteBackup(const std::wstring& sourcePath, const std::wstring& backupDir,
                     const std::wstring& name);

// Why a backup is not put back into the system directory.
enum class Refusal {
  kNone,
  kLink,          // a link, or a file with further names elsewhere
  kForeignOwner,  // owned by someone else than the program would be
  kOpenFolder,    // others may change what lies in the backup folder
  kChanged,       // its data is not what the program backed up
};

struct RestoreResult {
  uint32_t error = 0;
  Refusal refusal = Refusal::kNone;
};

// Puts the data of backupDir + name in the place of targetDir + name, in
// one step, with the backup's time: afterwards targetDir holds either the
// backup's data under name or what it held before, never a part.
RestoreResult RestoreBackup(const std::wstring& backupDir, const std::wstring& targetDir,
                            const std::wstring& name);

}  // namespace removal
