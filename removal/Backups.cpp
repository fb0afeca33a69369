// Backups through handles. Whoever may write beside the program must not be
// able to turn a backup into a write onto another file, nor slip a file of
// theirs into the system directory.
#include "removal/Backups.h"

#include "platform/Platform.h"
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

// Writes the data of the open source into a new file `name` of the open
// folder, with the source's attributes; a copy that fails is removed again.
uint32_t CopyInto(platform::FileRef source, uint32_t attributes, platform::FileRef folder,
                  const std::wstring& name, bool replace) {
  FileRefHandle copy;
  if (uint32_t error = Fs().CreateFileIn(folder, name, replace, copy.Receive())) return error;
  if (uint32_t error = Fs().CopyData(source, copy.get())) {
    Fs().DeleteOpened(copy.get());
    return error;
  }
  if (attributes & kCopiedAttributes) Fs().SetAttributesOf(copy.get(), attributes);
  return 0;
}

// Removes whatever entry stands under name in the open folder, so that a new
// file can take its place: a link as the link. 0 also when there is none.
uint32_t ClearName(platform::FileRef folder, const std::wstring& name) {
  FileRefHandle old;
  const uint32_t error = Fs().OpenChild(folder, name, OpenAs::kEntry, old.Receive());
  if (error == platform::kErrorFileNotFound) return 0;
  return error ? error : DeleteEntry(old.get());
}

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

  FileRefHandle backups;
  if (uint32_t error = support::OpenRealFolder(backupDir, &backups)) return error;
  if (uint32_t error = ClearName(backups.get(), name)) return error;
  return CopyInto(source.get(), info.attributes, backups.get(), name, false);
}

RestoreResult RestoreBackup(const std::wstring& backupDir, const std::wstring& targetDir,
                            const std::wstring& name) {
  FileRefHandle backups;
  FileRefHandle backup;
  if (uint32_t error = support::OpenRealFolder(backupDir, &backups))
    return {error,
            error == platform::kErrorReparsePointEncountered ? Refusal::kLink : Refusal::kNone};
  if (uint32_t error = Fs().OpenChild(backups.get(), name, OpenAs::kReadFile, backup.Receive()))
    return {error, Refusal::kNone};
  platform::FileInfo info;
  if (uint32_t error = Fs().Info(backup.get(), &info)) return {error, Refusal::kNone};
  if ((info.attributes & platform::kAttrReparsePoint) || info.links > 1)
    return {platform::kErrorAccessDenied, Refusal::kLink};
  if (platform::Sys().Elevated()) {
    // With administrator rights in force, what goes into the system
    // directory must come from the program itself, not from a folder that
    // others may fill.
    bool trusted = false;
    if (Fs().OwnerIsTrusted(backup.get(), &trusted) != 0 || !trusted)
      return {platform::kErrorAccessDenied, Refusal::kForeignOwner};
    bool othersMayWrite = true;
    if (Fs().OthersMayWrite(backups.get(), &othersMayWrite) != 0 || othersMayWrite)
      return {platform::kErrorAccessDenied, Refusal::kOpenFolder};
  }

  FileRefHandle target;
  if (uint32_t error = support::OpenRealFolder(targetDir, &target)) return {error, Refusal::kNone};
  // The copy replaces a file of the same name, also one that is read-only or
  // hidden, such as an earlier restored read-only copy; a link there goes.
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
  const uint32_t error = CopyInto(backup.get(), info.attributes, target.get(), name, true);
  if (error && cleared) Fs().SetAttributesOf(old.get(), oldInfo.attributes);
  return {error, Refusal::kNone};
}

}  // namespace removal
