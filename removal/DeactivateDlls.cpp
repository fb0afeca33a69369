// DLL deactivation: backs up each suspect file that the last scan found and
// deletes it; and DeleteFileChecked, the deletion that tells its failures.
#include "platform/Platform.h"
#include "progress/ProgressScript.h"
#include "removal/Removal.h"
#include "scan/TargetCatalog.h"

namespace removal {

namespace {

// What failed, for the deactivation message.
enum class Step { kCopy = 1, kDelete = 2 };

bool AskToGoOn(const std::wstring& name, Step step) {
  const std::wstring text = L"Die Datei '" + name + L"' konnte nicht " +
                            (step == Step::kCopy ? L"fürs Backup kopiert" : L"gelöscht") +
                            L" werden.\rBitte schließen Sie alle Programme und versuchen Sie es "
                            L"dann erneut.";
  return platform::Sys().MessageBox(text, platform::kMbOkCancel | platform::kMbIconStop) ==
         platform::kIdOk;
}

}  // namespace

bool ReportDeletionFailure(const std::wstring& path, uint32_t error) {
  platform::Platform& sys = platform::Sys();
  const std::wstring text = L"Die Datei " + path +
                            L" konnte nicht gelöscht werden.\r\nBitte schließen Sie alle " +
                            L"übrigen Programme und versuchen Sie es noch einmal.\r\n[" +
                            std::to_wstring(error) + L": " + sys.ErrorText(error) + L"]";
  return sys.MessageBox(text, platform::kMbOkCancel | platform::kMbIconStop) == platform::kIdOk;
}

bool DeleteFileChecked(const std::wstring& path) {
  platform::Platform& sys = platform::Sys();
  uint32_t error = sys.SetAttributes(path, platform::kAttrNormal);
  if (error == 0) error = sys.DeleteFile(path);
  return error == 0 || ReportDeletionFailure(path, error);
}

bool DeactivateDlls() {
  progress::RunProgressScript(L"10,100,15,600,44,100,50,500,100,200");
  const scan::TargetCatalog& c = scan::Catalog();
  for (size_t i = 0; i < c.SuspectFileNames.size(); ++i) {
    if (!c.SuspectFileFound[i]) continue;
    // An earlier backup of this name is replaced, also when the copy kept
    // the read-only attribute of the file it came from.
    const std::wstring backup = c.BackupDir + c.SuspectFileNames[i];
    platform::Sys().SetAttributes(backup, platform::kAttrNormal);
    // Without a complete backup the file stays where it is.
    if (platform::Sys().CopyFileOver(c.SuspectFilePaths[i], backup) != 0) {
      if (!AskToGoOn(c.SuspectFileNames[i], Step::kCopy)) return true;  // leaves only this command
      continue;
    }
    if (!DeleteFileChecked(c.SuspectFilePaths[i])) return false;
  }
  return true;
}

}  // namespace removal
