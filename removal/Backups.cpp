// Backups through handles. Whoever may write beside the program must not be
// able to turn a backup into a write onto another file, nor slip a file of
// theirs into the system directory: a backup goes back when its data is
// what the record says the program wrote, and only a backup without a
// record is judged by its owner and rights.
#include "removal/Backups.h"

#include "platform/Platform.h"
#include "removal/BackupRecords.h"
#include "support/Entries.h"

namespace removal {

namespace {

using platform::FileRefHandle;
using platform::Fs;
using platform::OpenAs;
using support::EntryKind;

// Whether a backup without a record may go into the system directory: with
// administrator rights in force only one that the program or an
// administrator made, in a folder and of a file that nobody else may
// change.
Refusal JudgeUnproven(platform::FileRef backups, platform::FileRef backup) {
  if (!platform::Sys().Elevated()) return Refusal::kNone;
  bool trusted = false;
  if (Fs().OwnerIsTrusted(backup, &trusted) != 0 || !trusted) return Refusal::kForeignOwner;
  bool othersMayWrite = true;
  if (Fs().OthersMayWrite(backup, &othersMayWrite) != 0 || othersMayWrite)
    return Refusal::kForeignOwner;
  if (Fs().OthersMayWrite(backups, &othersMayWrite) != 0 || othersMayWrite)
    return Refusal::kOpenFolder;
  return Refusal::kNone;
}

}  // namespace

uint32_t WriteBackup(const std::wstring& sourcePath, const std::wstring& backupDir,
                     const std::wstring& name) {
  FileRefHandle sourceFolder;
  FileRefHandle source;
  if (uint32_t error = support::OpenInFolder(sourcePath, OpenAs::kReadFile, &sourceFolder, &source))
    return error;
  platform::FileInfo info;
  EntryKind kind;
  if (support::ReadKind(source.get(), &kind, &info) != 0 || kind == EntryKind::kLink ||
      kind == EntryKind::kRealFolder)
    return platform::kErrorReparsePointEncountered;
  std::string data;
  std::string fingerprint;
  if (uint32_t error = Fs().ReadAll(source.get(), &data)) return error;
  if (uint32_t error = FingerprintOf(data, &fingerprint)) return error;

  FileRefHandle backups;
  if (uint32_t error = support::OpenRealFolder(backupDir, &backups)) return error;
  // The old record goes with the old backup, so that no record ever
  // speaks for another file's data.
  if (long error = ForgetRecord(name)) return static_cast<uint32_t>(error);
  // Whatever stands under the name goes first (a link as the link): the
  // copy is a new file, never a write through what lay there.
  if (uint32_t error = support::DeleteName(backups.get(), name)) return error;
  FileRefHandle copy;
  if (uint32_t error =
          support::WriteNewFile(backups.get(), name, {data, info.lastWrite}, true, &copy))
    return error;
  if (long error = Record(name, fingerprint)) {
    support::DeleteEntry(std::move(copy));
    return static_cast<uint32_t>(error);
  }
  support::CopyAttributes(copy.get(), info.attributes);
  return 0;
}

RestoreResult RestoreBackup(const std::wstring& backupDir, const std::wstring& targetDir,
                            const std::wstring& name) {
  FileRefHandle backups;
  FileRefHandle backup;
  if (uint32_t error = support::OpenRealFolder(backupDir, &backups))
    return {error,
            error == platform::kErrorReparsePointEncountered ? Refusal::kLink : Refusal::kNone};
  // Sealed: nobody may change the backup between the reading and the
  // check, nor while it is read.
  if (uint32_t error = Fs().OpenChild(backups.get(), name, OpenAs::kReadSealed, backup.Receive()))
    return {error, Refusal::kNone};
  platform::FileInfo info;
  EntryKind kind;
  if (uint32_t error = support::ReadKind(backup.get(), &kind, &info))
    return {error, Refusal::kNone};
  if (kind == EntryKind::kLink || kind == EntryKind::kSharedFile)
    return {platform::kErrorAccessDenied, Refusal::kLink};
  std::string data;
  std::string fingerprint;
  if (uint32_t error = Fs().ReadAll(backup.get(), &data)) return {error, Refusal::kNone};
  if (uint32_t error = FingerprintOf(data, &fingerprint)) return {error, Refusal::kNone};
  switch (CheckRecord(name, fingerprint)) {
    case Proof::kMatches:
      break;
    case Proof::kDiffers:
      return {platform::kErrorAccessDenied, Refusal::kChanged};
    case Proof::kNone:
      if (Refusal refusal = JudgeUnproven(backups.get(), backup.get()); refusal != Refusal::kNone)
        return {platform::kErrorAccessDenied, refusal};
      break;
  }

  FileRefHandle target;
  if (uint32_t error = support::OpenRealFolder(targetDir, &target)) return {error, Refusal::kNone};
  // Also over an earlier restored read-only copy.
  FileRefHandle copy;
  if (uint32_t error = support::ReplaceFile(target.get(), name, {data, info.lastWrite}, &copy))
    return {error, Refusal::kNone};
  support::CopyAttributes(copy.get(), info.attributes);
  return {0, Refusal::kNone};
}

}  // namespace removal
