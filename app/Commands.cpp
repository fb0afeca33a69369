// The main window's commands by button index: the confirmations, the
// routine that runs on OK, and the scan that follows it.
#include "app/Commands.h"

#include "platform/Platform.h"
#include "removal/Removal.h"
#include "support/Help.h"
#include "support/Text.h"

namespace app {

namespace {

// UTF-8, as the other long texts (support::Widen).
constexpr char8_t kRegistryWarning[] =
    u8"VORSICHT!\\n\\nSie sind dabei die genannten Registrierungseinträge zu löschen.\\n\\nDieser "
    u8"Vorgang ist zurzeit noch irreversibel!\\n\\nSie sollten daher VOR einer Löschung der "
    u8"Registrierungseinträge verdächtige\\nSoftware zunächst auf Funktionsstörungen durch das "
    u8"Deaktivieren der DLLs prüfen.\\n\\nNur wenn sich dabei keine Probleme zeigen, sollten Sie "
    u8"an dieser Stelle fortfahren.";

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

bool EnabledByScan(int index) {
  for (scan::Finding finding : {scan::Finding::kBackups, scan::Finding::kSuspectFiles,
                                scan::Finding::kRegistryEntries, scan::Finding::kBannerFiles}) {
    if (ButtonFor(finding) == index) return true;
  }
  return false;
}

CommandGuard::Click CommandGuard::OnClick(int index) const {
  if (index == kBtnEnd) return Click::kEndWhenIdle;
  return busy_ ? Click::kDrop : Click::kRun;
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
      return ConfirmAndRun(support::ExpandEscapes(support::Widen(kRegistryWarning)),
                           removal::CleanRegistry, view);
    case kBtnDeleteBanners:
      return ConfirmAndRun(
          support::Widen(u8"Achtung: Es werden jetzt die genannten Bannerdateien gelöscht."),
          removal::DeleteBannerFiles, view);
    case kBtnDeactivate:
      return ConfirmAndRun(
          support::Widen(
              u8"Achtung: Es werden jetzt die genannten DLLs gelöscht.\rDiese Aktion kann "
              u8"bei Bedarf rückgängig gemacht werden."),
          removal::DeactivateDlls, view);
    case kBtnRestore:
      return ConfirmAndRun(
          support::Widen(u8"Achtung: Es werden jetzt die zuvor gelöschten DLLs wiederhergestellt."),
          removal::RestoreDlls, view);
    default:
      return CommandOutcome::kNone;
  }
}

}  // namespace app
