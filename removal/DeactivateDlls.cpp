// DLL deactivation: backs up each suspect file that the last scan found and
// deletes it, only once its backup is whole and recorded.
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
  RemoveLeftovers(c.BackupDir, c.SuspectFileNames);
  for (size_t i = 0; i < c.SuspectFileNames.size(); ++i) {
    if (!c.SuspectFileFound[i]) continue;
    // Without a complete backup the file stays where it is. An earlier
    // backup of this name is replaced.
    if (WriteBackup(c.SuspectFilePaths[i], c.BackupDir, c.SuspectFileNames[i]) != 0) {
      // Cancel here leaves only this command.
      if (!platform::Desk().AskToGoOn(DeactivationFailureText(c.SuspectFileNames[i], true)))
        return Next::kGoOn;
      continue;
    }
    if (DeleteFileChecked(c.SuspectFilePaths[i]) == Next::kEndProgram) return Next::kEndProgram;
  }
  return Next::kGoOn;
}

}  // namespace removal
