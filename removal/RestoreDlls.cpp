// DLL restoration: copies every suspect file that the backup folder holds
// back into the system directory. The backups stay.
#include "platform/Platform.h"
#include "progress/ProgressScript.h"
#include "removal/FailureTexts.h"
#include "removal/Removal.h"
#include "scan/TargetCatalog.h"
#include "support/Paths.h"

namespace removal {

Next RestoreDlls() {
  progress::RunProgressScript(L"10,100,15,600,44,100,50,500,100,200");
  const scan::TargetCatalog& c = scan::Catalog();
  for (size_t i = 0; i < c.SuspectFileNames.size(); ++i) {
    const std::wstring backup = c.BackupDir + c.SuspectFileNames[i];
    // Only a normal file is a backup; a failed search is a failure here.
    uint32_t error = 0;
    if (support::FirstMatch(backup, support::kFilterNormal, &error).empty()) {
      if (error == 0) continue;
    } else {
      // The copy replaces a file of the same name, also one that is
      // read-only or hidden, such as an earlier restored read-only copy.
      platform::Fs().SetAttributes(c.SuspectFilePaths[i], platform::kAttrNormal);
      error = platform::Fs().CopyFileOver(backup, c.SuspectFilePaths[i]);
      if (error == 0) continue;
    }
    // Cancel leaves only this command.
    if (!platform::Desk().AskToGoOn(RestoreFailureText(c.SuspectFileNames[i]))) return Next::kGoOn;
  }
  return Next::kGoOn;
}

}  // namespace removal
