// DLL restoration: copies every suspect file that the backup folder holds
// back into the system directory. The backups stay.
#include "platform/Platform.h"
#include "progress/ProgressScript.h"
#include "removal/Backups.h"
#include "removal/FailureTexts.h"
#include "removal/Removal.h"
#include "scan/TargetCatalog.h"
#include "support/Paths.h"

namespace removal {

Next RestoreDlls() {
  progress::RunProgressScript(L"10,100,15,600,44,100,50,500,100,200");
  const scan::TargetCatalog& c = scan::Catalog();
  const std::wstring systemDir = support::SystemDirWithSlash();
  RemoveLeftovers(c.BackupDir, c.SuspectFileNames);
  for (size_t i = 0; i < c.SuspectFileNames.size(); ++i) {
    const std::wstring& name = c.SuspectFileNames[i];
    const std::wstring backup = c.BackupDir + name;
    // Only a normal file is a backup; a failed search is a failure here.
    uint32_t error = 0;
    RestoreResult result;
    if (support::FirstMatch(backup, support::kFilterNormal, &error).empty()) {
      if (error == 0) continue;
      result.error = error;
    } else {
      result = RestoreBackup(c.BackupDir, systemDir, name);
      if (result.error == 0) continue;
    }
    const std::wstring text = result.refusal == Refusal::kNone
                                  ? RestoreFailureText(name)
                                  : RefusedBackupText(backup, result.refusal);
    // Cancel leaves only this command.
    if (!platform::Desk().AskToGoOn(text)) return Next::kGoOn;
  }
  return Next::kGoOn;
}

}  // namespace removal
