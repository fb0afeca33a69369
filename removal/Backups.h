// The backups in UndoDlls: written as new files, never through what lies
// there, and read back only when they are what the program wrote.
#pragma once

#include <cstdint>
#include <string>

namespace removal {

// Copies the file at sourcePath into backupDir under name: an old entry of
// that name goes first (a link as the link), then the copy is made as a new
// file. 0 or the error; nothing is written when the source is not a plain
// file.
uint32_t WriteBackup(const std::wstring& sourcePath, const std::wstring& backupDir,
                     const std::wstring& name);

// Why a backup is not put back into the system directory.
enum class Refusal {
  kNone,
  kLink,          // a link, or a file with further names elsewhere
  kForeignOwner,  // owned by someone else than the program would be
  kOpenFolder,    // others may change what lies in the backup folder
};

struct RestoreResult {
  uint32_t error = 0;
  Refusal refusal = Refusal::kNone;
};

// Copies backupDir + name over targetDir + name.
RestoreResult RestoreBackup(const std::wstring& backupDir, const std::wstring& targetDir,
                            const std::wstring& name);

}  // namespace removal
