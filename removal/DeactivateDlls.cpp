// DLL deactivation: backs up each suspect file that the last scan found and
// deletes it, only once its backup is whole and recorded.
#include "files/Places.h"
#include "platform/Platform.h"
#include "progress/ProgressScript.h"
#include "removal/Backups.h"
#include "removal/FailureTexts.h"
#include "removal/Removal.h"
#include "scan/TargetCatalog.h"

namespace removal {

Next DeactivateDlls() {
  progress::RunProgressScript(L"10,100,15,600,44,100,50,500,100,200");
  const scan::TargetCatalog& c = scan::Catalog();
  // The two places, opened once for every file.
  const files::Place system = files::OpenPlace(c.SystemDir);
  const files::Place backups = files::OpenPlace(c.BackupDir);
  RemoveLeftovers(backups, c.SuspectFileNames);
  for (size_t i = 0; i < c.SuspectFileNames.size(); ++i) {
    if (!c.SuspectFileFound[i]) continue;
    const std::wstring& name = c.SuspectFileNames[i];
    platform::FileRefHandle file;
    uint32_t error = system.error;
    if (!error)
      error =
          platform::Fs().OpenChild(system.get(), name, platform::OpenAs::kReadFile, file.Receive());
    // Without a complete backup the file stays where it is. An earlier
    // backup of this name is replaced.
    if (error || WriteBackup(file.get(), backups, name) != 0) {
      // Cancel here leaves only this command.
      if (!platform::Desk().AskToGoOn(DeactivationFailureText(name, true))) return Next::kGoOn;
      continue;
    }
    file.Reset();
    const uint32_t refused =
        platform::Fs().OpenChild(system.get(), name, platform::OpenAs::kEntry, file.Receive());
    if (DeleteFileChecked(std::move(file), refused, c.SuspectFilePaths[i]) == Next::kEndProgram)
      return Next::kEndProgram;
  }
  return Next::kGoOn;
}

}  // namespace removal
