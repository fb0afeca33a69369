// Backups through handles. Whoever may write beside the program must not be
// able to turn a backup into a write onto another file, nor slip a file of
// theirs into the system directory: a backup goes back when its data is
// what the record says the program wrote, and only a backup without a
// record is judged by its owner and rights.
#include "removal/Backups.h"

#include "platform/Platform.h"
#include "removal/BackupRecords.h"
#include "removal/Removal.h"
#include "support/FileWalk.h"

namespace removal {

namespace {

using platform::FileRefHandle;
using platform::Fs;
using platform::OpenAs;

constexpr uint32_t kCopiedAttributes = platform::kAttrReadOnly | platform::kAttrHidden |
                                       platform::kAttrSystem | platform::kAttrArchive;

bool IsPlainFile(platform::FileRef ref, platform::FileInfo* info) {
  return Fs().Info(ref, info) == 0 &&
         !(info->attributes & (platform::kAttrDirectory | platform::kAttrReparsePoint));
}

// Removes whatever entry stands under name in the open folder, so that a new
// file can take its place: a link as the link. 0 also when there is none.
uint32_t ClearName(platform::FileRef folder, const std::wstring& name) {
  FileRefHandle old;
  const uint32_t error = Fs().OpenChild(folder, name, OpenAs::kEntry, old.Receive());
  if (error == platform::kErrorFileNotFound) return 0;
  return error ? error : DeleteEntry(old.get());
}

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

// The name of the new file that takes the place of name in the system
// directory.
std::wstring PendingName(const std::wstring& name) { return name + L".tilvaro-neu"; }

}  // namespace

uint32_t WriteBackup(const std::wstring& sourcePath, const std::wstring& backupDir,
                     const std::wstring& name) {
  const size_t slash = sourcePath.rfind(L'\\');
  if (slash == std::wstring::npos) return platform::kErrorPathNotFound;
  FileRefHandle sourceFolder;
  FileRefHandle source;
  if (uint32_t error = support::OpenRealFolder(sourcePath.substr(0, slash + 1), &sourceFolder))
    return error;
  if (uint32_t error = Fs().OpenChild(sourceFolder.get(), sourcePath.substr(slash + 1),
                                      OpenAs::kReadFile, source.Receive()))
    return error;
  platform::FileInfo info;
  if (!IsPlainFile(source.get(), &info)) return platform::kErrorReparsePointEncountered;
  std::string data;
  std::string fingerprint;
  if (uint32_t error = Fs().ReadAll(source.get(), &data)) return error;
  if (uint32_t error = FingerprintOf(data, &fingerprint)) return error;

  FileRefHandle backups;
  if (uint32_t error = support::OpenRealFolder(backupDir, &backups)) return error;
  // The old record goes with the old backup, so that no record ever
  // speaks for another file's data.
  if (long error = ForgetRecord(name)) return static_cast<uint32_t>(error);
  if (uint32_t error = ClearName(backups.get(), name)) return error;
  FileRefHandle copy;
  if (uint32_t error = Fs().CreateProtectedFileIn(backups.get(), name, copy.Receive()))
    return error;
  uint32_t error = Fs().WriteAll(copy.get(), data);
  if (!error) error = Fs().SetLastWrite(copy.get(), info.lastWrite);
  if (!error) error = static_cast<uint32_t>(Record(name, fingerprint));
  if (error) {
    Fs().DeleteOpened(copy.get());
    return error;
  }
  if (info.attributes & kCopiedAttributes) Fs().SetAttributesOf(copy.get(), info.attributes);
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
  if (uint32_t error = Fs().Info(backup.get(), &info)) return {error, Refusal::kNone};
  if ((info.attributes & platform::kAttrReparsePoint) || info.links > 1)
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
  // The new file replaces one of the same name, also one that is read-only
  // or hidden, such as an earlier restored read-only copy; a link there
  // goes as the link.
  FileRefHandle old;
  platform::FileInfo oldInfo;
  bool cleared = false;
  if (Fs().OpenChild(target.get(), name, OpenAs::kEntry, old.Receive()) == 0 &&
      Fs().Info(old.get(), &oldInfo) == 0) {
    if ((oldInfo.attributes & platform::kAttrReparsePoint) || oldInfo.links > 1) {
      if (uint32_t error = Fs().DeleteOpened(old.get())) return {error, Refusal::kNone};
    } else if (oldInfo.attributes & kCopiedAttributes & ~platform::kAttrArchive) {
      if (uint32_t error = Fs().SetAttributesOf(old.get(), platform::kAttrNormal))
        return {error, Refusal::kNone};
      cleared = true;
    }
  }
  // Windows replaces no file that is open, also not by the program.
  old.Reset();
  // Written in full under a name of its own first, then put in place in
  // one step: a failure leaves the old file as it was.
  const std::wstring pending = PendingName(name);
  FileRefHandle copy;
  uint32_t error = ClearName(target.get(), pending);
  if (!error) error = Fs().CreateFileIn(target.get(), pending, false, copy.Receive());
  if (!error) error = Fs().WriteAll(copy.get(), data);
  if (!error) error = Fs().SetLastWrite(copy.get(), info.lastWrite);
  if (!error) error = Fs().ReplaceWith(target.get(), copy.get(), name);
  if (error) {
    if (copy) Fs().DeleteOpened(copy.get());
    if (cleared && Fs().OpenChild(target.get(), name, OpenAs::kEntry, old.Receive()) == 0)
      Fs().SetAttributesOf(old.get(), oldInfo.attributes);
    return {error, Refusal::kNone};
  }
  if (info.attributes & kCopiedAttributes) Fs().SetAttributesOf(copy.get(), info.attributes);
  return {0, Refusal::kNone};
}

}  // namespace removal
