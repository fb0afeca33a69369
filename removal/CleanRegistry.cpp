// Registry cleaning: deletes the registry targets that the last scan found
// and tells the user about every one that survives.
#include "platform/Platform.h"
#include "progress/ProgressScript.h"
#include "removal/Removal.h"
#include "scan/TargetCatalog.h"
#include "support/Registry.h"

namespace removal {

bool CleanRegistry() {
  for (int r = 1; r <= 3; ++r) {
    const scan::RegistryTarget target = scan::Catalog().RegistryTargets[r];
    if (!target.Found) continue;
    // The deleting routines are silent; the existence test tells the outcome.
    std::wstring failure;
    if (target.WholeKey) {
      support::DeleteRegistryTree(target.Hive, target.KeyPath, L"");
      if (support::RegistryKeyExists(target.Hive, target.KeyPath))
        failure = L"Der Schlüssel " + target.DisplayPath + L" konnte nicht gelöscht werden.";
    } else {
      support::DeleteRegistryValue(target.Hive, target.KeyPath, target.ValueName);
      if (support::RegistryValueExists(target.Hive, target.KeyPath, target.ValueName))
        failure = L"Der Eintrag " + target.DisplayPath + L" konnte nicht gelöscht werden.";
    }
    if (!failure.empty() &&
        platform::Sys().MessageBox(failure, platform::kMbOkCancel | platform::kMbIconStop) !=
            platform::kIdOk)
      return false;  // Cancel ends the program here
  }
  progress::RunProgressScript(L"10,200,45,200,66,100,88,200,100,200");
  return true;
}

}  // namespace removal
