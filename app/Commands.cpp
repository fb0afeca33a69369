// The main window's commands by button index: the confirmations, the
// routine that runs on OK, and the scan that follows it.
#include "app/Commands.h"

#include "platform/Platform.h"
#include "removal/Removal.h"
#include "support/Help.h"
#include "support/Text.h"

namespace app {

namespace {

constexpr wchar_t kRegistryWarning[] =
    L"VORSICHT!\\n\\nSie sind dabei die genannten Registrierungseinträge zu löschen.\\n\\nDieser "
    L"Vorgang ist zurzeit noch irreversibel!\\n\\nSie sollten daher VOR einer Löschung der "
    L"Registrierungseinträge verdächtige\\nSoftware zunächst auf Funktionsstörungen durch das "
    L"Deaktivieren der DLLs prüfen.\\n\\nNur wenn sich dabei keine Probleme zeigen, sollten Sie "
    L"an dieser Stelle fortfahren.";

// Asks, runs the routine on OK and scans again, unless the routine ended
// the program.
CommandOutcome ConfirmAndRun(const std::wstring& question, removal::Next (*routine)(),
                             scan::MainView& view) {
  if (!platform::Desk().Confirm(question)) return CommandOutcome::kNone;
  if (routine() == removal::Next::kEndProgram) return CommandOutcome::kEndProgram;
  scan::RunScan(view);
  return CommandOutcome::kNone;
}

}  // namespace

int ButtonFor(scan::Finding finding) {
  switch (finding) {
    case scan::Finding::kBackups:
      return kBtnRestore;
    case scan::Finding::kSuspectFiles:
      return kBtnDeactivate;
    case scan::Finding::kRegistryEntries:
      return kBtnCleanRegistry;
    case scan::Finding::kBannerFiles:
      return kBtnDeleteBanners;
  }
  return -1;
}

CommandOutcome RunCommand(int index, scan::MainView& view) {
  switch (index) {
    case kBtnHelp: {
      std::wstring path;
      support::ShowHelp(path, false);
      return CommandOutcome::kNone;
    }
    case kBtnEnd:
      return CommandOutcome::kCloseWindow;
    case kBtnInfo:
      return CommandOutcome::kShowAbout;
    case kBtnSearch:
      scan::RunScan(view);
      return CommandOutcome::kNone;
    case kBtnCleanRegistry:
      return ConfirmAndRun(support::ExpandEscapes(kRegistryWarning), removal::CleanRegistry, view);
    case kBtnDeleteBanners:
      return ConfirmAndRun(L"Achtung: Es werden jetzt die genannten Bannerdateien gelöscht.",
                           removal::DeleteBannerFiles, view);
    case kBtnDeactivate:
      return ConfirmAndRun(
          L"Achtung: Es werden jetzt die genannten DLLs gelöscht.\rDiese Aktion kann bei Bedarf "
          L"rückgängig gemacht werden.",
          removal::DeactivateDlls, view);
    case kBtnRestore:
      return ConfirmAndRun(L"Achtung: Es werden jetzt die zuvor gelöschten DLLs wiederhergestellt.",
                           removal::RestoreDlls, view);
    default:
      return CommandOutcome::kNone;
  }
}

}  // namespace app
