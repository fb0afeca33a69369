// Unattended use: the commands of the main window in the order a careful
// user would give them, with every box printed instead of shown. A box that
// asks whether to go on is answered as its OK would be: nothing is deleted
// that OK would not delete, and no Cancel ends the run half way.
#include "app/Unattended.h"

#include <memory>
#include <string>

#include "app/Profiles.h"
#include "platform/Platform.h"
#include "removal/Removal.h"
#include "scan/Scan.h"
#include "scan/TargetCatalog.h"
#include "support/Text.h"

namespace app {

namespace {

// Collects what the scan finds; prints the report when asked to.
class Findings final : public scan::MainView {
 public:
  void ShowFinding(scan::Finding finding, bool present) override {
    found[static_cast<int>(finding)] = present;
  }
  void SetReport(const std::wstring& text) override { report = text; }
  bool Has(scan::Finding finding) const { return found[static_cast<int>(finding)]; }
  bool AnyTrace() const {
    return Has(scan::Finding::kSuspectFiles) || Has(scan::Finding::kRegistryEntries) ||
           Has(scan::Finding::kBannerFiles);
  }

  bool found[4] = {};
  std::wstring report;
};

bool EndRequested(Interruption* interruption) { return interruption && interruption->Requested(); }

// A step that a requested end waits for.
void Held(Interruption* interruption, removal::Next (*routine)()) {
  if (interruption) interruption->HoldingStep(true);
  routine();
  if (interruption) interruption->HoldingStep(false);
}

}  // namespace

int RunUnattended(Mode mode, bool allUsers, PrintingDesktop& desktop, Interruption* interruption) {
  const Print print = [&desktop](const std::wstring& text) { desktop.Write(text); };
  if (mode == Mode::kUsage || mode == Mode::kUnknown || mode == Mode::kWindow) {
    print(kUsageText);
    return mode == Mode::kUsage ? kExitClean : kExitCannotRun;
  }
  if (const uint32_t error = scan::InitTargets()) {
    print(L"Der Sicherungsordner " + scan::Catalog().BackupDir +
          L" konnte nicht angelegt werden (Fehler " + support::Decimal(error) + L": " +
          platform::Sys().ErrorText(error) + L").\r\n");
    return kExitCannotRun;
  }
  std::unique_ptr<Profiles> profiles;
  if (allUsers) {
    profiles = std::make_unique<Profiles>(print, interruption);
    profiles->UnloadLeftHives();
  }
  // Between two steps: ends the run when an end was requested meanwhile.
  const auto interrupted = [&] {
    if (!interruption || !interruption->Requested()) return false;
    if (profiles) profiles->Finish();
    print(profiles && profiles->LoadedAndUnloaded()
              ? L"Abgebrochen. Die geladenen Benutzerprofile wurden wieder entladen.\r\n"
              : L"Abgebrochen.\r\n");
    return true;
  };
  Findings findings;
  // The scan reads the profiles' hives; they are loaded for it alone.
  const auto scanned = [&] {
    const auto scan = [&findings] { scan::RunScan(findings); };
    if (profiles)
      profiles->With(scan);
    else
      scan();
  };
  scanned();
  if (interrupted()) return kExitCannotRun;
  if (mode == Mode::kClean) {
    // Deactivate, clean the registry, delete the banners: each only when
    // the scan before it found something of its kind, as its button would.
    const struct {
      scan::Finding finding;
      removal::Next (*routine)();
      bool readsProfiles;
    } steps[] = {{scan::Finding::kSuspectFiles, removal::DeactivateDlls, false},
                 {scan::Finding::kRegistryEntries, removal::CleanRegistry, true},
                 {scan::Finding::kBannerFiles, removal::DeleteBannerFiles, false}};
    for (const auto& step : steps) {
      if (!findings.Has(step.finding)) continue;
      // A Ctrl+C waits for the step under way, and ends the run after it.
      if (profiles && step.readsProfiles) {
        // The cleaning and the search after it in one loading of the hives:
        // the search sees what the cleaning did there (Wine, unlike
        // Windows, does not write an unloaded hive back to its file).
        profiles->With([&] {
          Held(interruption, step.routine);
          if (!EndRequested(interruption)) scan::RunScan(findings);
        });
      } else {
        Held(interruption, step.routine);
        if (!EndRequested(interruption)) scanned();
      }
      if (interrupted()) return kExitCannotRun;
    }
  } else if (mode == Mode::kRestore && findings.Has(scan::Finding::kBackups)) {
    // A Ctrl+C waits until every file is back or left as it was, and ends
    // the run right after, before anything else is done.
    Held(interruption, removal::RestoreDlls);
    if (interrupted()) return kExitCannotRun;
    scanned();
  }
  // Unloaded before the report, which then ends the output.
  if (profiles) profiles->Finish();
  const bool complete = !profiles || profiles->Complete();
  print(findings.report);
  if (mode == Mode::kRestore) {
    if (desktop.Failures()) return kExitTraces;
  } else if (findings.AnyTrace()) {
    return kExitTraces;
  }
  return complete ? kExitClean : kExitCannotRun;
}

}  // namespace app
