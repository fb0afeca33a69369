// DLL restoration: copies every suspect file that the backup folder holds
// back into the system directory. The backups stay.
#include "platform/Platform.h"
#include "progress/ProgressScript.h"
#include "removal/Removal.h"
#include "scan/TargetCatalog.h"
#include "support/Paths.h"

namespace removal {

bool RestoreDlls() {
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
      platform::Sys().SetAttributes(c.SuspectFilePaths[i], platform::kAttrNormal);
      error = platform::Sys().CopyFileOver(backup, c.SuspectFilePaths[i]);
      if (error == 0) continue;
    }
    const std::wstring text = L"Die Datei '" + c.SuspectFileNames[i] +
                              L"' konnte nicht wiederhergestellt werden.\rBitte schließen Sie "
                              L"alle Programme und versuchen Sie es dann erneut.";
    if (platform::Sys().MessageBox(text, platform::kMbOkCancel | platform::kMbIconStop) !=
        platform::kIdOk)
      return true;  // Cancel leaves only this command
  }
  return true;
}

}  // namespace removal
