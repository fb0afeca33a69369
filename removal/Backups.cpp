// Backups through handles. Whoever may write beside the program must not be
// able to turn a backup into a write onto another file, nor slip a file of
// theirs into the system directory: a backup goes back when its data is
// what the record says the program wrote, and only a backup without a
// record is judged by its owner and rights.
//
// A new backup never leaves a part behind. It is written in full under its
// pending name (files::PendingName: hidden, so that neither the search for
// backups nor a restoration takes it for one), flushed to the disk, then
// recorded, then put in the place of the old one in one step. Its record
// lists what may stand under the name meanwhile: the data of the old backup,
// when a restoration would have taken it (by its record, or without one by
// its owner and rights), and the new data. A kill or a power cut
// before the step leaves the old backup, provable; after it, the new one,
// provable; the record is then cut to the new data alone. The system file
// goes only after all of this (DeactivateDlls). A later run removes the
// pending file that a kill left (RemoveLeftovers), in UndoDlls and in the
// system directory, where a restoration writes one.
//
// A backup is read no further than its record allows: a size that none of
// the recorded ones is refused before a byte is read, and the read stops at
// the size the file had when it was opened, sealed. A backup without a
// record is read only up to kLargestBackup, which no backup the program
// made exceeds.
#include "removal/Backups.h"

#include <algorithm>

#include "files/Entries.h"
#include "files/Search.h"
#include "platform/Platform.h"
#include "removal/BackupRecords.h"

namespace removal {

namespace {

using files::EntryKind;
using platform::FileRef;
using platform::FileRefHandle;
using platform::OpenAs;

// Whether a backup without a record may go into the system directory: only
// one that the program or an administrator made, in a folder and of a file
// that nobody else may change. The same for every account, elevated or not.
Refusal JudgeUnproven(FileRef backups, FileRef backup) {
  if (!files::OwnerIsTrusted(backup) || files::OthersMayChange(backup))
    return Refusal::kForeignOwner;
  if (files::OthersMayChange(backups)) return Refusal::kOpenFolder;
  return Refusal::kNone;
}

bool Allows(const Record& record, const std::string& fingerprint) {
  return std::find(record.fingerprints.begin(), record.fingerprints.end(), fingerprint) !=
         record.fingerprints.end();
}

bool AllowsSize(const Record& record, uint64_t size) {
  return std::any_of(record.fingerprints.begin(), record.fingerprints.end(),
                     [&](const std::string& f) { return SizeOf(f) == size; });
}

// Opens the backup name sealed: nobody may change it between the reading
// and the check, nor while it is read. A link or a file with further names
// is refused.
RestoreResult OpenBackup(FileRef backups, const std::wstring& name, FileRefHandle* backup,
                         platform::FileInfo* info) {
  if (uint32_t error = files::OpenEntry(backups, name, OpenAs::kReadSealed, backup))
    return {error, Refusal::kNone};
  EntryKind kind;
  if (uint32_t error = files::ReadKind(backup->get(), &kind, info)) return {error, Refusal::kNone};
  if (kind == EntryKind::kLink || kind == EntryKind::kSharedFile)
    return {platform::kErrorAccessDenied, Refusal::kLink};
  return {};
}

// Whether the entry name in the open folder is a folder (or a link to one),
// which a backup never is.
bool IsFolderIn(FileRef folder, const std::wstring& name) {
  FileRefHandle entry;
  return files::OpenEntry(folder, name, OpenAs::kFolder, &entry) == 0;
}

// Reads an open backup as far as its record allows, and checks its data
// against it; *fingerprint gets the data's.
RestoreResult ReadBackup(FileRef backup, const platform::FileInfo& info, const Record& record,
                         std::string* data, std::string* fingerprint) {
  if (record.kept) {
    if (info.size > kLargestBackup || !AllowsSize(record, info.size))
      return {platform::kErrorAccessDenied, Refusal::kChanged};
  } else if (info.size > kLargestBackup) {
    return {platform::kErrorAccessDenied, Refusal::kTooLarge};
  }
  if (uint32_t error = files::ReadData(backup, info.size, data)) return {error, Refusal::kNone};
  *fingerprint = FingerprintOf(*data);
  if (record.kept && !Allows(record, *fingerprint))
    return {platform::kErrorAccessDenied, Refusal::kChanged};
  return {};
}

// The fingerprint of the backup that stands under name, when a restoration
// would take it: its record speaks for it, or it has none and passes as
// unproven.
bool Restorable(FileRef backups, const std::wstring& name, const Record& record,
                std::string* fingerprint) {
  FileRefHandle backup;
  platform::FileInfo info;
  std::string data;
  return OpenBackup(backups, name, &backup, &info).error == 0 &&
         (record.kept || JudgeUnproven(backups, backup.get()) == Refusal::kNone) &&
         ReadBackup(backup.get(), info, record, &data, fingerprint).error == 0;
}

}  // namespace

uint32_t WriteBackup(FileRef source, const files::Place& backups, const std::wstring& name) {
  platform::FileInfo info;
  EntryKind kind;
  if (files::ReadKind(source, &kind, &info) != 0 || kind == EntryKind::kLink ||
      kind == EntryKind::kRealFolder)
    return platform::kErrorReparsePointEncountered;
  if (info.size > kLargestBackup) return platform::kErrorFileTooLarge;
  std::string data;
  std::string fingerprint;
  if (uint32_t error = files::ReadData(source, info.size, &data)) return error;
  fingerprint = FingerprintOf(data);

  if (backups.error) return backups.error;
  platform::FileId folder;
  if (uint32_t error = files::IdOf(backups.get(), &folder)) return error;
  // Until the new backup bears the name, the record speaks for both.
  const Record old = RecordOf(folder, name);
  std::vector<std::string> meanwhile;
  std::string standing;
  if (Restorable(backups.get(), name, old, &standing) && standing != fingerprint)
    meanwhile.push_back(standing);
  meanwhile.push_back(fingerprint);

  FileRefHandle copy;
  if (uint32_t error = files::WritePending(backups.get(), name, {data, info.lastWrite}, &copy))
    return error;
  if (long error = WriteRecord(folder, name, meanwhile)) {
    files::DeleteEntry(std::move(copy));
    return static_cast<uint32_t>(error);
  }
  // Whatever stands under the name (a link as the link) gives way only now:
  // the copy is a new file, never a write through what lay there.
  if (uint32_t error = files::PutInPlace(backups.get(), copy.get(), name)) {
    files::DeleteEntry(std::move(copy));
    if (old.kept)
      WriteRecord(folder, name, old.fingerprints);
    else
      ForgetRecord(folder, name);
    return error;
  }
  files::CopyAttributes(copy.get(), info.attributes);
  // Should this fail, the old data stays allowed beside the new, which the
  // next backup of the name puts right.
  WriteRecord(folder, name, {fingerprint});
  return 0;
}

void RemoveLeftovers(const files::Place& place, const std::vector<std::wstring>& names) {
  if (place.error) return;
  for (const std::wstring& name : names) files::RemovePending(place.get(), name);
}

RestoreResult RestoreBackup(const files::Place& backups, const files::Place& target,
                            const std::wstring& name) {
  if (backups.error)
    return {backups.error, backups.error == platform::kErrorReparsePointEncountered
                               ? Refusal::kLink
                               : Refusal::kNone};
  platform::FileId folder;
  if (uint32_t error = files::IdOf(backups.get(), &folder)) return {error, Refusal::kNone};
  FileRefHandle backup;
  platform::FileInfo info;
  const RestoreResult opened = OpenBackup(backups.get(), name, &backup, &info);
  // What a search for normal files would not see is no backup: nothing
  // there, a folder, a hidden or system file.
  if (opened.error && opened.refusal == Refusal::kNone) {
    if (files::IsGone(opened.error) || IsFolderIn(backups.get(), name))
      return {0, Refusal::kNone, true};
    return opened;
  }
  if (!files::SeenAsNormal(info.attributes)) return {0, Refusal::kNone, true};
  if (opened.error) return opened;
  const Record record = RecordOf(folder, name);
  if (!record.kept) {
    if (Refusal refusal = JudgeUnproven(backups.get(), backup.get()); refusal != Refusal::kNone)
      return {platform::kErrorAccessDenied, refusal};
  }
  std::string data;
  std::string fingerprint;
  if (RestoreResult read = ReadBackup(backup.get(), info, record, &data, &fingerprint); read.error)
    return read;

  if (target.error) return {target.error, Refusal::kNone};
  // Also over an earlier restored read-only copy.
  FileRefHandle copy;
  if (uint32_t error = files::ReplaceFile(target.get(), name, {data, info.lastWrite}, &copy))
    return {error, Refusal::kNone};
  files::CopyAttributes(copy.get(), info.attributes);
  return {0, Refusal::kNone};
}

}  // namespace removal
