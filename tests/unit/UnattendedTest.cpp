// Unattended use: what each mode does, what is printed instead of the
// boxes, and the exit codes.
#include "app/Unattended.h"
#include "tests/unit/PrintedRun.h"
#include "tests/unit/RemovalFixture.h"

namespace {

using app::Mode;
using namespace platform;
using namespace testing_world;

class UnattendedTest : public World {
 protected:
  int Run(Mode mode) {
    printed.clear();
    return RunPrinted(fakes, mode, false, &printed);
  }
  void SeedEverything() {
    for (const std::wstring& name : kNames) fakes.files.AddFile(Sys(name), 0, L"adware");
    fakes.registry.AddKey(kHkeyCurrentUser, L"Software\\Cydoor");
    fakes.registry.SetValue(kHkeyLocalMachine, kRun, L"Cydoor");
    fakes.files.AddFile(Cache(L"BANNER1.GIF"));
  }
  bool Printed(const std::wstring& text) const { return printed.find(text) != std::wstring::npos; }
  std::wstring printed;
};

TEST_F(UnattendedTest, ScanPrintsTheReportAndTellsByItsExitCode) {
  EXPECT_EQ(Run(Mode::kScan), app::kExitClean);
  EXPECT_TRUE(Printed(L"Keine verdächtigen DLLs gefunden.\r\n"));
  EXPECT_TRUE(Printed(L"Keine relevanten Dateien gefunden\r\n"));
  SeedEverything();
  EXPECT_EQ(Run(Mode::kScan), app::kExitTraces);
  EXPECT_TRUE(Printed(L"[1] Die DLL CD_CLINT.DLL wurde entdeckt.\r\n"));
  EXPECT_TRUE(Printed(L"[1] " + Cache(L"BANNER1.GIF") + L"\r\n"));
  // Nothing is changed and no window opens.
  EXPECT_TRUE(fakes.files.Exists(Sys(L"CD_CLINT.DLL")));
  EXPECT_TRUE(fakes.desktop.ProgressWindows().empty());
  EXPECT_TRUE(fakes.desktop.Boxes().empty());
}

TEST_F(UnattendedTest, CleanRemovesEverythingAndPrintsTheNewReport) {
  SeedEverything();
  EXPECT_EQ(Run(Mode::kClean), app::kExitClean);
  for (const std::wstring& name : kNames) {
    EXPECT_FALSE(fakes.files.Exists(Sys(name))) << name;
    EXPECT_EQ(fakes.files.Content(Backup(name)), L"adware") << name;
  }
  EXPECT_FALSE(fakes.registry.KeyExists(kHkeyCurrentUser, L"Software\\Cydoor"));
  EXPECT_FALSE(fakes.registry.ValueExists(kHkeyLocalMachine, kRun, L"Cydoor"));
  EXPECT_FALSE(fakes.files.Exists(kCache));
  EXPECT_TRUE(Printed(L"Keine suspekten Einträge gefunden.\r\n"));
  EXPECT_TRUE(fakes.desktop.Boxes().empty());
}

TEST_F(UnattendedTest, CleanPrintsEachFailureAndGoesOnAsOkWould) {
  SeedEverything();
  // One the account may read but not delete: backed up, its deletion refused.
  fakes.files.LetUserOnlyRead(Sys(L"CD_GIF.DLL"));
  EXPECT_EQ(Run(Mode::kClean), app::kExitTraces);
  // The box's text, its lone CR turned into CR LF.
  EXPECT_TRUE(Printed(L"Die Datei " + Sys(L"CD_GIF.DLL") +
                      L" konnte nicht gelöscht werden.\r\nBitte schließen Sie alle übrigen "
                      L"Programme und versuchen Sie es noch einmal.\r\n[5: "));
  // Every step in a line of its own.
  EXPECT_TRUE(
      Printed(L"Gesichert: " + Sys(L"CD_GIF.DLL") + L" (" + Backup(L"CD_GIF.DLL") + L")\r\n"));
  EXPECT_TRUE(Printed(L"Nicht gelöscht: " + Sys(L"CD_GIF.DLL") + L" [5"));
  EXPECT_TRUE(Printed(L"Gelöscht: HKEY_CURRENT_USER\\Software\\Cydoor\r\n")) << printed;
  EXPECT_TRUE(Printed(L"Gelöscht: " + Cache(L"BANNER1.GIF") + L"\r\n"));
  EXPECT_TRUE(fakes.files.Exists(Sys(L"CD_GIF.DLL")));
  EXPECT_TRUE(fakes.files.Exists(Backup(L"CD_GIF.DLL")));
  // The rest went: the files after it, the registry and the banners.
  EXPECT_FALSE(fakes.files.Exists(Sys(L"CD_LOAD.EXE")));
  EXPECT_FALSE(fakes.registry.KeyExists(kHkeyCurrentUser, L"Software\\Cydoor"));
  EXPECT_FALSE(fakes.files.Exists(kCache));
  EXPECT_TRUE(Printed(L"[1] Die DLL CD_GIF.DLL wurde entdeckt.\r\n"));
}

TEST_F(UnattendedTest, RestoreReportsWhatItCouldNotPutBack) {
  fakes.files.AddFile(Backup(L"CD_CLINT.DLL"), 0, L"backup");
  EXPECT_EQ(Run(Mode::kRestore), app::kExitClean);
  EXPECT_EQ(fakes.files.Content(Sys(L"CD_CLINT.DLL")), L"backup");
  fakes.files.AddFile(Sys(L"CD_CLINT.DLL"), 0, L"in use");
  fakes.files.HoldOpen(Sys(L"CD_CLINT.DLL"));
  EXPECT_EQ(Run(Mode::kRestore), app::kExitTraces);
  EXPECT_TRUE(
      Printed(L"Die Datei 'CD_CLINT.DLL' konnte nicht wiederhergestellt werden.\r\n"
              L"Bitte schließen Sie alle Programme und versuchen Sie es dann erneut.\r\n"));
}

// A Ctrl+C during /clean waits for the step under way (the deactivation,
// the registry cleaning, the deletion of the banners), which changes
// nothing while it is not held, and ends the run right after it.
TEST_F(UnattendedTest, ACtrlCDuringCleanWaitsForTheStepUnderWay) {
  struct Holds final : app::Interruption {
    bool Requested() override { return requested; }
    void HoldingHives(const std::vector<std::wstring>&) override {
      ADD_FAILURE() << "no hive in a run for this user";
    }
    void HoldingStep(bool now) override {
      holding = now;
      requested = requested || (now && ctrlC);
    }
    bool ctrlC = false;
    bool requested = false;
    bool holding = false;
  } holds;
  SeedEverything();
  std::vector<bool> heldAtCall;
  std::vector<size_t> logAtCall;
  fakes.files.beforeCall = [&](int) {
    heldAtCall.push_back(holds.holding);
    logAtCall.push_back(fakes.files.FileLog().size());
  };
  EXPECT_EQ(RunPrinted(fakes, Mode::kClean, false, &printed, &holds), app::kExitClean);
  logAtCall.push_back(fakes.files.FileLog().size());
  ASSERT_FALSE(fakes.files.Exists(kCache));
  // The run's own log is written as the run goes; it is no step on a file.
  for (size_t call = 0; call < heldAtCall.size(); ++call)
    EXPECT_FALSE(!heldAtCall[call] && logAtCall[call + 1] > logAtCall[call] &&
                 !IsLogLine(fakes.files.FileLog()[logAtCall[call]]))
        << "changed while not held: " << fakes.files.FileLog()[logAtCall[call]];

  // The Ctrl+C comes as the deactivation begins: every file is backed up
  // and deactivated, and nothing after it is done.
  fakes.files.beforeCall = nullptr;
  for (const std::wstring& name : kNames) fakes.files.Remove(Backup(name));
  SeedEverything();
  holds.ctrlC = true;
  printed.clear();
  // The registry key and the banner are left: traces, whatever else.
  EXPECT_EQ(RunPrinted(fakes, Mode::kClean, false, &printed, &holds), app::kExitTraces);
  for (const std::wstring& name : kNames) {
    EXPECT_FALSE(fakes.files.Exists(Sys(name))) << name;
    EXPECT_EQ(fakes.files.Content(Backup(name)), L"adware") << name;
  }
  EXPECT_TRUE(fakes.registry.KeyExists(kHkeyCurrentUser, L"Software\\Cydoor"));
  EXPECT_TRUE(fakes.files.Exists(Cache(L"BANNER1.GIF")));
  EXPECT_TRUE(printed.ends_with(L"Gelöscht: " + Sys(L"CD_LOAD.EXE") + L"\r\nAbgebrochen.\r\n"))
      << printed;
}

TEST_F(UnattendedTest, UsageAndUnknownArgumentsTouchNothing) {
  fakes.files.Remove(kBackupFolder);
  fakes.files.ClearFileLog();
  EXPECT_EQ(Run(Mode::kUsage), app::kExitClean);
  EXPECT_EQ(printed, app::kUsageText);
  EXPECT_EQ(Run(Mode::kUnknown), app::kExitCannotRun);
  EXPECT_EQ(printed, app::kUsageText);
  EXPECT_TRUE(fakes.files.FileLog().empty());
}

TEST_F(UnattendedTest, ABackupFolderThatCannotBeMadeMeansTheRunCannotGo) {
  fakes.files.Remove(kBackupFolder);
  fakes.files.FailPath(kBackupFolder, kErrorAccessDenied);
  EXPECT_EQ(Run(Mode::kClean), app::kExitCannotRun);
  EXPECT_TRUE(Printed(L"UndoDlls"));
  // The search changes nothing, and needs no backup folder.
  fakes.files.ClearFileLog();
  EXPECT_EQ(Run(Mode::kScan), app::kExitClean);
  EXPECT_FALSE(fakes.files.Exists(kBackupFolder));
  for (const std::wstring& change : fakes.files.FileLog()) EXPECT_TRUE(IsLogLine(change)) << change;
}

// A suspect file that a running program holds is backed up and left to the
// next start of Windows; the run says so and ends with 3010.
TEST_F(UnattendedTest, AFileInUseGoesAtTheNextStartOfWindows) {
  SeedEverything();
  fakes.files.HoldOpen(Sys(L"CD_GIF.DLL"));
  EXPECT_EQ(Run(Mode::kClean), app::kExitCleanAtRestart);
  EXPECT_TRUE(fakes.files.Exists(Backup(L"CD_GIF.DLL")));
  EXPECT_EQ(fakes.files.AtRestart(), std::vector<std::wstring>{Sys(L"CD_GIF.DLL")});
  EXPECT_TRUE(Printed(L"Wird beim nächsten Start von Windows gelöscht: " + Sys(L"CD_GIF.DLL")));
  EXPECT_FALSE(Printed(L"konnte nicht gelöscht werden"));
  fakes.files.Restart();
  EXPECT_EQ(Run(Mode::kScan), app::kExitClean);
}

}  // namespace
