// DLL restoration: copies every suspect file that the backup folder holds
// back into the system directory. The backups stay.
#include "files/Entries.h"
#include "files/Places.h"
#include "platform/Platform.h"
#include "progress/ProgressScript.h"
#include "record/RunRecord.h"
#include "removal/Backups.h"
#include "removal/FailureTexts.h"
#include "removal/Removal.h"
#include "scan/TargetCatalog.h"

namespace removal {

namespace {

// Why a backup was refused, in the words of the account.
std::wstring RefusalWords(Refusal refusal) {
  switch (refusal) {
    case Refusal::kLink: return L"Verknüpfung oder Datei mit mehreren Namen";
    case Refusal::kForeignOwner: return L"fremder Besitzer";
    case Refusal::kOpenFolder: return L"der Sicherungsordner ist für andere beschreibbar";
    case Refusal::kChanged: return L"verändert seit der Sicherung";
    case Refusal::kTooLarge: return L"ohne Eintrag und größer als 64 MB";
    case Refusal::kNone: break;
  }
  return {};
}

}  // namespace

Next RestoreDlls() {
  progress::RunProgressScript(L"10,100,15,600,44,100,50,500,100,200");
  const scan::TargetCatalog& c = scan::Catalog();
  // The two places, opened once for every name. A backup folder that is
  // missing holds no backups.
  const files::Place backups = files::OpenPlace(c.BackupDir);
  if (files::IsGone(backups.error)) return Next::kGoOn;
  const files::Place system = files::OpenPlace(c.SystemDir);
  RemoveLeftovers(backups, c.SuspectFileNames);
  for (const std::wstring& name : c.SuspectFileNames) {
    // Only a normal file is a backup; a failure to look is a failure here.
    const RestoreResult result = RestoreBackup(backups, system, name);
    const std::wstring path = c.SystemDir + name;
    if (result.error == 0) {
      if (!result.none)
        record::Record().Add(record::Action::kRestore, record::Kind::kFile,
                              record::State::kRestored, path, 0, {}, c.BackupDir + name);
      continue;
    }
    record::Record().Add(record::Action::kRestore, record::Kind::kBackup,
                          result.refusal == Refusal::kNone ? record::State::kFailed
                                                           : record::State::kRefused,
                          c.BackupDir + name, result.refusal == Refusal::kNone ? result.error : 0,
                          {}, RefusalWords(result.refusal));
    const std::wstring text = result.refusal == Refusal::kNone
                                  ? RestoreFailureText(name)
                                  : RefusedBackupText(c.BackupDir + name, result.refusal);
    // Cancel leaves only this command.
    if (!platform::Desk().AskToGoOn(text)) return Next::kGoOn;
  }
  return Next::kGoOn;
}

}  // namespace removal
