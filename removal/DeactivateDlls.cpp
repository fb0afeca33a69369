// DLL deactivation: backs up each suspect file that the last scan found and
// deletes it, only once its backup is whole and recorded, through the one
// handle that its backup was read from.
#include "files/Places.h"
#include "platform/Platform.h"
#include "progress/ProgressScript.h"
#include "record/RunRecord.h"
#include "removal/Backups.h"
#include "removal/FailureTexts.h"
#include "removal/Removal.h"
#include "scan/TargetCatalog.h"
#include "support/Text.h"

namespace removal {

namespace {

void Recorded(record::Action action, record::State state, const std::wstring& path, uint32_t error,
              const std::wstring& detail = {}) {
  record::Record().Add(action, record::Kind::kFile, state, path, error, {}, detail);
}

}  // namespace

Next DeactivateDlls() {
  progress::RunProgressScript(support::Widen(u8"10,100,15,600,44,100,50,500,100,200"));
  const scan::TargetCatalog& c = scan::Catalog();
  // The two places, opened once for every file.
  const files::Place system = files::OpenPlace(c.SystemDir);
  const files::Place backups = files::OpenPlace(c.BackupDir);
  RemoveLeftovers(backups, c.SuspectFileNames);
  RemoveLeftovers(system, c.SuspectFileNames);
  for (size_t i = 0; i < c.SuspectFileNames.size(); ++i) {
    if (!c.SuspectFileFound[i]) continue;
    const std::wstring& name = c.SuspectFileNames[i];
    // Opened once: read for its backup and deleted through this handle, so
    // the file that goes is the file backed up. One that another program
    // holds without delete sharing, or that the account may only read, is
    // opened to be read alone: it is backed up all the same, and its
    // deletion is refused with the error of that open.
    platform::FileRefHandle file;
    uint32_t refused = system.error;
    if (!refused)
      refused = files::OpenEntry(system.get(), name, platform::OpenAs::kReadAndDelete, &file);
    uint32_t error = refused;
    if (error && !system.error)
      error = files::OpenEntry(system.get(), name, platform::OpenAs::kReadFile, &file);
    // Without a complete backup the file stays where it is. An earlier
    // backup of this name is replaced.
    const std::wstring& path = c.SuspectFilePaths[i];
    if (!error) error = WriteBackup(file.get(), backups, name);
    if (error) {
      file.Reset();
      Recorded(record::Action::kBackup, record::State::kFailed, path, error);
      // Cancel here leaves only this command.
      if (!platform::Desk().AskToGoOn(DeactivationFailureText(name, true))) return Next::kGoOn;
      continue;
    }
    Recorded(record::Action::kBackup, record::State::kBackedUp, path, 0, c.BackupDir + name);
    if (DeleteFileChecked(std::move(file), refused, path) == Next::kEndProgram)
      return Next::kEndProgram;
  }
  return Next::kGoOn;
}

}  // namespace removal
