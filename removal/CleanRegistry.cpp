// Registry cleaning: deletes the registry targets that the last scan found
// and tells the user about every one that survives.
#include "keys/RegistryKeys.h"
#include "platform/Platform.h"
#include "progress/ProgressScript.h"
#include "record/RunRecord.h"
#include "removal/FailureTexts.h"
#include "removal/Removal.h"
#include "scan/TargetCatalog.h"
#include "support/Text.h"

namespace removal {

Next CleanRegistry() {
  for (const scan::RegistryTarget* record : scan::RegistryRecords()) {
    // Nothing of it is read once the user is asked: a search meanwhile
    // writes only the found flags.
    const scan::RegistryTarget& target = *record;
    if (!target.Found) continue;
    // The deleting routines are silent; the existence test tells the
    // outcome. Only "not there" is gone: a key that can no longer be
    // opened to be looked at may be there all the same.
    long status;
    if (target.WholeKey) {
      keys::DeleteRegistryTree(target.Hive, target.KeyPath, L"");
      status = keys::RegistryKeyStatus(target.Hive, target.KeyPath);
    } else {
      keys::DeleteRegistryValue(target.Hive, target.KeyPath, target.ValueName);
      status = keys::RegistryValueStatus(target.Hive, target.KeyPath, target.ValueName);
    }
    const bool survived = status != platform::kRegNotFound;
    record::Record().Add(
        record::Action::kDelete, target.WholeKey ? record::Kind::kKey : record::Kind::kValue,
        survived ? record::State::kFailed : record::State::kDeleted, scan::RecordedPath(target),
        static_cast<uint32_t>(survived ? status : 0), target.Account, {});
    if (survived &&
        !platform::Desk().AskToGoOn(RegistryFailureText(target.DisplayPath, target.WholeKey)))
      return Next::kEndProgram;  // Cancel ends the program here
  }
  progress::RunProgressScript(support::Widen(u8"10,200,45,200,66,100,88,200,100,200"));
  return Next::kGoOn;
}

}  // namespace removal
