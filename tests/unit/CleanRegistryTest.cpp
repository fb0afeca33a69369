// Registry cleaning: deletes what the scan found, reports survivors, never
// follows a link key.
#include "tests/unit/RemovalFixture.h"

namespace {

using namespace platform;
using namespace testing_world;

using CleanRegistryTest = World;

TEST_F(CleanRegistryTest, DeletesWhatTheScanFoundThenShowsTheWindow) {
  fakes.registry.AddKey(kHkeyCurrentUser, L"Software\\Cydoor\\A\\B");
  fakes.registry.SetValue(kHkeyCurrentUser, L"Software\\Cydoor Services", L"x");
  fakes.registry.SetValue(kHkeyLocalMachine, kRun, L"Cydoor");
  fakes.registry.SetValue(kHkeyLocalMachine, kRun, L"Other");
  Scan();
  const size_t windowsBefore = fakes.desktop.ProgressWindows().size();
  EXPECT_EQ(removal::CleanRegistry(), removal::Next::kGoOn);
  EXPECT_FALSE(fakes.registry.KeyExists(kHkeyCurrentUser, L"Software\\Cydoor"));
  EXPECT_FALSE(fakes.registry.KeyExists(kHkeyCurrentUser, L"Software\\Cydoor Services"));
  EXPECT_FALSE(fakes.registry.ValueExists(kHkeyLocalMachine, kRun, L"Cydoor"));
  EXPECT_TRUE(fakes.registry.ValueExists(kHkeyLocalMachine, kRun, L"Other"));
  EXPECT_TRUE(fakes.registry.KeyExists(kHkeyCurrentUser, L"Software"));
  EXPECT_TRUE(fakes.desktop.Boxes().empty());
  ASSERT_EQ(fakes.desktop.ProgressWindows().size(), windowsBefore + 1);
  EXPECT_EQ(fakes.desktop.ProgressWindows().back().events.size(), 10u);
}

TEST_F(CleanRegistryTest, TouchesOnlyWhatTheLastScanFound) {
  Scan();
  fakes.registry.AddKey(kHkeyCurrentUser, L"Software\\Cydoor");
  fakes.registry.SetValue(kHkeyLocalMachine, kRun, L"Cydoor");
  EXPECT_EQ(removal::CleanRegistry(), removal::Next::kGoOn);
  EXPECT_TRUE(fakes.registry.KeyExists(kHkeyCurrentUser, L"Software\\Cydoor"));
  EXPECT_TRUE(fakes.registry.ValueExists(kHkeyLocalMachine, kRun, L"Cydoor"));
  EXPECT_TRUE(fakes.desktop.Boxes().empty());
}

TEST_F(CleanRegistryTest, AKeyGoneSinceTheScanIsNoFailure) {
  fakes.registry.AddKey(kHkeyCurrentUser, L"Software\\Cydoor");
  Scan();
  fakes.registry.RemoveKey(kHkeyCurrentUser, L"Software\\Cydoor");
  EXPECT_EQ(removal::CleanRegistry(), removal::Next::kGoOn);
  EXPECT_TRUE(fakes.desktop.Boxes().empty());
}

TEST_F(CleanRegistryTest, SurvivorsAreReportedByTheirDisplayPath) {
  fakes.registry.AddKey(kHkeyCurrentUser, L"Software\\Cydoor\\Locked");
  fakes.registry.MakeKeyUnwritable(kHkeyCurrentUser, L"Software\\Cydoor\\Locked");
  fakes.registry.SetValue(kHkeyLocalMachine, kRun, L"Cydoor");
  fakes.registry.MakeKeyUnwritable(kHkeyLocalMachine, kRun);
  Scan();
  EXPECT_EQ(removal::CleanRegistry(), removal::Next::kGoOn);
  ASSERT_EQ(fakes.desktop.Boxes().size(), 2u);
  EXPECT_EQ(fakes.desktop.Boxes()[0].text,
            L"Der Schlüssel HKEY_CURRENT_USER\\Software\\Cydoor konnte nicht gelöscht werden.");
  EXPECT_EQ(fakes.desktop.Boxes()[0].kind, fake::BoxKind::kAskToGoOn);
  EXPECT_EQ(fakes.desktop.Boxes()[1].text,
            L"Der Eintrag HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\\"
            L"Cydoor konnte nicht gelöscht werden.");
  EXPECT_TRUE(fakes.registry.ValueExists(kHkeyLocalMachine, kRun, L"Cydoor"));
  Scan();
  EXPECT_TRUE(scan::Catalog().RegistryTargets[3].Found);
}

TEST_F(CleanRegistryTest, CancelLeavesTheOtherRecordsAndShowsNoWindow) {
  fakes.registry.AddKey(kHkeyCurrentUser, L"Software\\Cydoor\\Locked");
  fakes.registry.MakeKeyUnwritable(kHkeyCurrentUser, L"Software\\Cydoor\\Locked");
  fakes.registry.AddKey(kHkeyCurrentUser, L"Software\\Cydoor Services");
  fakes.registry.SetValue(kHkeyLocalMachine, kRun, L"Cydoor");
  Scan();
  const size_t windowsBefore = fakes.desktop.ProgressWindows().size();
  fakes.desktop.QueueAnswers({false});
  EXPECT_EQ(removal::CleanRegistry(), removal::Next::kEndProgram);
  EXPECT_EQ(fakes.desktop.Boxes().size(), 1u);
  EXPECT_TRUE(fakes.registry.KeyExists(kHkeyCurrentUser, L"Software\\Cydoor Services"));
  EXPECT_TRUE(fakes.registry.ValueExists(kHkeyLocalMachine, kRun, L"Cydoor"));
  EXPECT_EQ(fakes.desktop.ProgressWindows().size(), windowsBefore);
}

TEST_F(CleanRegistryTest, ALinkKeyIsNotFollowed) {
  fakes.registry.SetValue(kHkeyCurrentUser, L"Software\\Important\\Keep", L"data");
  fakes.registry.AddRegLink(kHkeyCurrentUser, L"Software\\Cydoor", kHkeyCurrentUser,
                            L"Software\\Important");
  Scan();
  ASSERT_TRUE(scan::Catalog().RegistryTargets[1].Found);
  removal::CleanRegistry();
  EXPECT_TRUE(fakes.registry.ValueExists(kHkeyCurrentUser, L"Software\\Important\\Keep", L"data"));
}

}  // namespace
