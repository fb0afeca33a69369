// The main window's commands: confirmations, the routine on OK, the scan
// afterwards, and the end of the program from a removal.
#include "app/Commands.h"
#include "tests/unit/ScanFixture.h"

namespace {

using namespace platform;
using namespace testing_world;
using app::CommandOutcome;
using app::RunCommand;

class CommandsTest : public World {
 protected:
  // Something for every removal command to act on.
  void SetUp() override {
    // The override replaces the base version, so the fake world has to be set up here before
    // anything is put into it.
    World::SetUp();
    fakes.files.AddFile(Sys(L"CD_CLINT.DLL"));
    fakes.registry.AddKey(kHkeyCurrentUser, L"Software\\Cydoor");
    fakes.files.AddFile(Cache(L"A.GIF"));
    fakes.files.AddFile(Backup(L"CD_GIF.DLL"));
    Scan();
    // Drops the entries made so far; an empty log later proves that a command left the files
    // alone.
    fakes.files.ClearFileLog();
  }
};

TEST_F(CommandsTest, ConfirmationTexts) {
  struct Case {
    int index;
    std::wstring text;
  } cases[] = {
      {3,
       L"VORSICHT!\r\rSie sind dabei die genannten Registrierungseinträge zu löschen.\r\rDieser "
       L"Vorgang ist zurzeit noch irreversibel!\r\rSie sollten daher VOR einer Löschung der "
       L"Registrierungseinträge verdächtige\rSoftware zunächst auf Funktionsstörungen durch das "
       L"Deaktivieren der DLLs prüfen.\r\rNur wenn sich dabei keine Probleme zeigen, sollten Sie "
       L"an dieser Stelle fortfahren."},
      {5, L"Achtung: Es werden jetzt die genannten Bannerdateien gelöscht."},
      {6,
       L"Achtung: Es werden jetzt die genannten DLLs gelöscht.\rDiese Aktion kann bei Bedarf "
       L"rückgängig gemacht werden."},
      {7, L"Achtung: Es werden jetzt die zuvor gelöschten DLLs wiederhergestellt."},
  };
  // Answers every box with Cancel, so the four commands can run one after another on an unchanged
  // world.
  fakes.desktop.SetDefaultAnswer(false);
  for (const Case& c : cases) {
    const size_t before = fakes.desktop.Boxes().size();
    EXPECT_EQ(RunCommand(c.index, view), CommandOutcome::kNone);
    ASSERT_EQ(fakes.desktop.Boxes().size(), before + 1);
    EXPECT_EQ(fakes.desktop.Boxes().back().text, c.text) << c.index;
    EXPECT_EQ(fakes.desktop.Boxes().back().kind, fake::BoxKind::kConfirm);
  }
  // Cancel: nothing changed, no scan.
  EXPECT_TRUE(fakes.files.FileLog().empty());
  EXPECT_TRUE(fakes.registry.KeyExists(kHkeyCurrentUser, L"Software\\Cydoor"));
  // Still the one report from SetUp.
  EXPECT_EQ(view.reports, 1);
}

// The cases share one world and run in table order, each checked straight after its command.
// Deactivation moves CD_CLINT.DLL into the backup before the restore command runs, so the order of
// the rows matters.
TEST_F(CommandsTest, OkRunsTheRoutineThenScans) {
  struct Case {
    int index;
    std::function<bool()> done;
  } cases[] = {
      {3, [&] { return !fakes.registry.KeyExists(kHkeyCurrentUser, L"Software\\Cydoor"); }},
      {5, [&] { return !fakes.files.Exists(kCache); }},
      {6,
       [&] {
         // Both halves are needed: the DLL must leave the system folder and also arrive in the
         // backup, or the removal could not be undone.
         return !fakes.files.Exists(Sys(L"CD_CLINT.DLL")) &&
                fakes.files.Exists(Backup(L"CD_CLINT.DLL"));
       }},
      {7, [&] { return fakes.files.Exists(Sys(L"CD_GIF.DLL")); }},
  };
  for (const Case& c : cases) {
    const int reports = view.reports;
    EXPECT_EQ(RunCommand(c.index, view), CommandOutcome::kNone);
    EXPECT_TRUE(c.done()) << c.index;
    EXPECT_EQ(view.reports, reports + 1);
  }
  // These flags come from the scan after the last command, the restore.
  EXPECT_FALSE(view.found[scan::Finding::kRegistryEntries]);
  EXPECT_FALSE(view.found[scan::Finding::kBannerFiles]);
  EXPECT_TRUE(view.found[scan::Finding::kSuspectFiles]);  // CD_GIF.DLL came back
  // Restoring does not use up the backups; the scan still finds some afterwards.
  EXPECT_TRUE(view.found[scan::Finding::kBackups]);
}

// The file held open cannot be deleted, which brings up a second box after the confirmation.
TEST_F(CommandsTest, CancelInADeletionMessageEndsTheProgramWithoutAScan) {
  fakes.files.HoldOpen(Sys(L"CD_CLINT.DLL"));
  // Answers are used in order: OK to the confirmation, then Cancel in the failure message. The
  // second one ends the program, so the scan that normally follows is skipped and the report count
  // stays at 1.
  fakes.desktop.QueueAnswers({true, false});
  EXPECT_EQ(RunCommand(6, view), CommandOutcome::kEndProgram);
  EXPECT_EQ(view.reports, 1);
  EXPECT_EQ(fakes.desktop.Boxes().size(), 2u);
}

// The same path through the registry routine: the locked subkey keeps its target, and Cancel in
// that message is passed on as kEndProgram.
TEST_F(CommandsTest, CancelInTheRegistryFailureEndsTheProgram) {
  fakes.registry.AddKey(kHkeyCurrentUser, L"Software\\Cydoor\\Locked");
  fakes.registry.MakeKeyUnwritable(kHkeyCurrentUser, L"Software\\Cydoor\\Locked");
  fakes.desktop.QueueAnswers({true, false});
  EXPECT_EQ(RunCommand(3, view), CommandOutcome::kEndProgram);
  EXPECT_EQ(view.reports, 1);
}

TEST_F(CommandsTest, CommandsWithoutQuestion) {
  EXPECT_EQ(RunCommand(1, view), CommandOutcome::kCloseWindow);
  EXPECT_EQ(RunCommand(2, view), CommandOutcome::kShowAbout);
  EXPECT_TRUE(fakes.desktop.Boxes().empty());

  // Command 4 is the scan itself, raising the count from 1 to 2 without a box.
  EXPECT_EQ(RunCommand(4, view), CommandOutcome::kNone);
  EXPECT_EQ(view.reports, 2);

  EXPECT_EQ(RunCommand(0, view), CommandOutcome::kNone);  // no help file: the notice
  ASSERT_EQ(fakes.desktop.Boxes().size(), 1u);
  EXPECT_EQ(fakes.desktop.Boxes()[0].text,
            L"Die Online-Hilfe konnte leider nicht gefunden werden ...");
  // With the help file in place the same command hands its full path to the shell, and the box
  // count stays at the one notice from before.
  fakes.files.AddFile(L"C:\\Programme\\Tilvaro\\index.htm");
  RunCommand(0, view);
  ASSERT_EQ(fakes.desktop.ShellCalls().size(), 1u);
  EXPECT_EQ(fakes.desktop.ShellCalls()[0].target, L"C:\\Programme\\Tilvaro\\index.htm");
  EXPECT_EQ(fakes.desktop.Boxes().size(), 1u);  // never the announcement

  // Valid indexes run from 0 to 7, so -1 and 8 lie just outside. They must do nothing at all: no
  // box and no further scan.
  for (int index : {-1, 8, 99}) EXPECT_EQ(RunCommand(index, view), CommandOutcome::kNone);
  EXPECT_EQ(fakes.desktop.Boxes().size(), 1u);
  EXPECT_EQ(view.reports, 2);
}

}  // namespace

namespace {

// The scan names what it found; each finding enables the button whose
// command acts on it.
TEST(ButtonFor, EachFindingHasItsButton) {
  using app::ButtonFor;
  using scan::Finding;
  // A wrong pairing would enable a button whose routine has nothing to act on, while the one that
  // is needed stays disabled.
  EXPECT_EQ(ButtonFor(Finding::kRegistryEntries), app::kBtnCleanRegistry);
  EXPECT_EQ(ButtonFor(Finding::kBannerFiles), app::kBtnDeleteBanners);
  EXPECT_EQ(ButtonFor(Finding::kSuspectFiles), app::kBtnDeactivate);
  EXPECT_EQ(ButtonFor(Finding::kBackups), app::kBtnRestore);
}

}  // namespace
