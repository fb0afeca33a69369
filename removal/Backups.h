// The backups in UndoDlls: written in full under a name of their own, then
// recorded and put in place in one step, never through what lies there, and
// read back only when they are what the program wrote, no further than
// their record allows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "files/Places.h"

namespace removal {

// The largest file the program backs up, and so the largest backup without
// a record that it reads: far more than any of the five files, and little
// enough to hold in a 32-bit program's memory.
constexpr uint64_t kLargestBackup = 64u << 20;

// Copies the open file `source` (opened to read its data) into the place
// backups under name, as a new file with rights of its own and the
// source's time, and keeps its record. Until the new backup bears the name,
// an earlier backup of that name stays with a record that speaks for it: an
// interruption at any point leaves the old backup or the new one, each
// provable. 0 or the error; nothing is written when the source is not a
// plain file or larger than kLargestBackup.
uint32_t WriteBackup(platform::FileRef source, const files::Place& backups,
                     const std::wstring& name);

// Removes what an interrupted backup or restoration of one of the names
// left in the place (UndoDlls, the system directory): a file under its
// pending name that the program could have made (a real file with that one
// name), and the read-only bit cleared for the replacement is set back
// (files::RemovePending). A link, a folder or a file with further names
// there stays; so does whatever the account may not delete.
void RemoveLeftovers(const files::Place& place, const std::vector<std::wstring>& names);

// Why a backup is not put back into the system directory.
enum class Refusal {
  kNone,
  kLink,          // a link, or a file with further names elsewhere
  kForeignOwner,  // owned by someone else than the program would be
  kOpenFolder,    // others may change what lies in the backup folder
  kChanged,       // its data is not what the program backed up
  kTooLarge,      // no record, and larger than kLargestBackup
};

struct RestoreResult {
  uint32_t error = 0;
  Refusal refusal = Refusal::kNone;
  // No backup of the name: nothing there, or nothing a search for normal
  // files sees (a hidden or system file, a folder).
  bool none = false;
};

// Puts the data of the backup name in the place backups in the place of
// name in the place target, in one step, with the backup's time:
// afterwards the target holds either the backup's data under name or what
// it held before, never a part. The backup is opened once, sealed, and
// that handle is looked at, judged and read.
RestoreResult RestoreBackup(const files::Place& backups, const files::Place& target,
                            const std::wstring& name);

}  // namespace removal
