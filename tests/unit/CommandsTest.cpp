// The main window's commands: confirmations, the routine on OK, the scan
// afterwards, and the end of the program from a removal.
#include "app/Commands.h"
#include "tests/unit/ScanFixture.h"

namespace {

using namespace platform;
using namespace testing_world;
using app::CommandOutcome;
using app::RunCommand;

constexpr uint32_t kConfirmFlags = kMbOkCancel | kMbIconInformation | kMbDefButton2;

class CommandsTest : public World {
 protected:
  // Something for every removal command to act on.
  void SetUp() override {
    World::SetUp();
    fs.AddFile(Sys(L"CD_CLINT.DLL"));
    fs.AddKey(kHkeyCurrentUser, L"Software\\Cydoor");
    fs.AddFile(Cache(L"A.GIF"));
    fs.AddFile(Backup(L"CD_GIF.DLL"));
    Scan();
    fs.ClearFileLog();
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
  fs.SetDefaultAnswer(kIdCancel);
  for (const Case& c : cases) {
    const size_t before = fs.Boxes().size();
    EXPECT_EQ(RunCommand(c.index, view), CommandOutcome::kNone);
    ASSERT_EQ(fs.Boxes().size(), before + 1);
    EXPECT_EQ(fs.Boxes().back().text, c.text) << c.index;
    EXPECT_EQ(fs.Boxes().back().flags, kConfirmFlags);
  }
  // Cancel: nothing changed, no scan.
  EXPECT_TRUE(fs.FileLog().empty());
  EXPECT_TRUE(fs.KeyExists(kHkeyCurrentUser, L"Software\\Cydoor"));
  EXPECT_EQ(view.reports, 1);
}

TEST_F(CommandsTest, OkRunsTheRoutineThenScans) {
  struct Case {
    int index;
    std::function<bool()> done;
  } cases[] = {
      {3, [&] { return !fs.KeyExists(kHkeyCurrentUser, L"Software\\Cydoor"); }},
      {5, [&] { return !fs.Exists(kCache); }},
      {6, [&] { return !fs.Exists(Sys(L"CD_CLINT.DLL")) && fs.Exists(Backup(L"CD_CLINT.DLL")); }},
      {7, [&] { return fs.Exists(Sys(L"CD_GIF.DLL")); }},
  };
  for (const Case& c : cases) {
    const int reports = view.reports;
    EXPECT_EQ(RunCommand(c.index, view), CommandOutcome::kNone);
    EXPECT_TRUE(c.done()) << c.index;
    EXPECT_EQ(view.reports, reports + 1);
  }
  EXPECT_FALSE(view.buttons[3]);
  EXPECT_FALSE(view.buttons[5]);
  EXPECT_TRUE(view.buttons[6]);  // CD_GIF.DLL came back
  EXPECT_TRUE(view.buttons[7]);
}

TEST_F(CommandsTest, CancelInADeletionMessageEndsTheProgramWithoutAScan) {
  fs.HoldOpen(Sys(L"CD_CLINT.DLL"));
  fs.QueueAnswers({kIdOk, kIdCancel});
  EXPECT_EQ(RunCommand(6, view), CommandOutcome::kEndProgram);
  EXPECT_EQ(view.reports, 1);
  EXPECT_EQ(fs.Boxes().size(), 2u);
}

TEST_F(CommandsTest, CancelInTheRegistryFailureEndsTheProgram) {
  fs.AddKey(kHkeyCurrentUser, L"Software\\Cydoor\\Locked");
  fs.MakeKeyUnwritable(kHkeyCurrentUser, L"Software\\Cydoor\\Locked");
  fs.QueueAnswers({kIdOk, kIdCancel});
  EXPECT_EQ(RunCommand(3, view), CommandOutcome::kEndProgram);
  EXPECT_EQ(view.reports, 1);
}

TEST_F(CommandsTest, CommandsWithoutQuestion) {
  EXPECT_EQ(RunCommand(1, view), CommandOutcome::kCloseWindow);
  EXPECT_EQ(RunCommand(2, view), CommandOutcome::kShowAbout);
  EXPECT_TRUE(fs.Boxes().empty());

  EXPECT_EQ(RunCommand(4, view), CommandOutcome::kNone);
  EXPECT_EQ(view.reports, 2);

  EXPECT_EQ(RunCommand(0, view), CommandOutcome::kNone);  // no help file: the notice
  ASSERT_EQ(fs.Boxes().size(), 1u);
  EXPECT_EQ(fs.Boxes()[0].text, L"Die Online-Hilfe konnte leider nicht gefunden werden ...");
  fs.AddFile(L"C:\\Programme\\Tilvaro\\index.htm");
  RunCommand(0, view);
  ASSERT_EQ(fs.ShellCalls().size(), 1u);
  EXPECT_EQ(fs.ShellCalls()[0].target, L"C:\\Programme\\Tilvaro\\index.htm");
  EXPECT_EQ(fs.Boxes().size(), 1u);  // never the announcement

  for (int index : {-1, 8, 99}) EXPECT_EQ(RunCommand(index, view), CommandOutcome::kNone);
  EXPECT_EQ(fs.Boxes().size(), 1u);
  EXPECT_EQ(view.reports, 2);
}

}  // namespace
