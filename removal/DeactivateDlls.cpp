// DLL deactivation: backs up each suspect file that the last scan found and
// deletes it; and DeleteFileChecked, the deletion that tells its failures.
#include "platform/Platform.h"
#include "progress/ProgressScript.h"
#include "removal/FailureTexts.h"
#include "removal/Removal.h"
#include "scan/TargetCatalog.h"

namespace removal {

Next ReportDeletionFailure(const std::wstring& path, uint32_t error) {
  const std::wstring text = DeletionFailureText(path, error, platform::Sys().ErrorText(error));
  return platform::Desk().AskToGoOn(text) ? Next::kGoOn : Next::kEndProgram;
}

Next DeleteFileChecked(const std::wstring& path) {
  platform::Files& fs = platform::Fs();
  uint32_t error = fs.SetAttributes(path, platform::kAttrNormal);
  if (error == 0) error = fs.DeleteFile(path);
  return error == 0 ? Next::kGoOn : ReportDeletionFailure(path, error);
}

Next DeactivateDlls() {
  progress::RunProgressScript(L"10,100,15,600,44,100,50,500,100,200");
  const scan::TargetCatalog& c = scan::Catalog();
  for (size_t i = 0; i < c.SuspectFileNames.size(); ++i) {
    if (!c.SuspectFileFound[i]) continue;
    // An earlier backup of this name is replaced, also when the copy kept
    // the read-only attribute of the file it came from.
    const std::wstring backup = c.BackupDir + c.SuspectFileNames[i];
    platform::Fs().SetAttributes(backup, platform::kAttrNormal);
    // Without a complete backup the file stays where it is.
    if (platform::Fs().CopyFileOver(c.SuspectFilePaths[i], backup) != 0) {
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
