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
#include "support/Text.h"

namespace removal {

Next RestoreDlls() {
  progress::RunProgressScript(support::Widen(u8"10,100,15,600,44,100,50,500,100,200"));
  const scan::TargetCatalog& c = scan::Catalog();
  // The two places, opened once for every name. A backup folder that is
  // missing holds no backups.
  const files::Place backups = files::OpenPlace(c.BackupDir);
  if (files::IsGone(backups.error)) return Next::kGoOn;
  const files::Place system = files::OpenPlace(c.SystemDir);
  RemoveLeftovers(backups, c.SuspectFileNames);
  RemoveLeftovers(system, c.SuspectFileNames);
  for (const std::wstring& name : c.SuspectFileNames) {
    // Only a normal file is a backup; a failure to look is a failure here.
    const RestoreResult result = RestoreBackup(backups, system, name);
    const std::wstring backup = c.BackupDir + name;
    const bool refused = result.refusal != Refusal::kNone;
    if (result.error == 0) {
      if (!result.none)
        record::Record().Add(record::Action::kRestore, record::Kind::kFile,
                             record::State::kRestored, c.SystemDir + name, 0, {}, backup);
      continue;
    }
    record::Record().Add(record::Action::kRestore, record::Kind::kBackup,
                         refused ? record::State::kRefused : record::State::kFailed, backup,
                         refused ? 0 : result.error, {}, RefusalReason(result.refusal));
    const std::wstring text =
        refused ? RefusedBackupText(backup, result.refusal) : RestoreFailureText(name);
    // Cancel leaves only this command.
    if (!platform::Desk().AskToGoOn(text)) return Next::kGoOn;
  }
  return Next::kGoOn;
}

}  // namespace removal
