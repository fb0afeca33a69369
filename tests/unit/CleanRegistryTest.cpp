// Registry cleaning: deletes what the scan found, reports survivors, never
// follows a link key.
#include "tests/unit/RemovalFixture.h"

namespace {

using namespace platform;
using namespace testing_world;

using CleanRegistryTest = World;

// Scan records which targets exist, and CleanRegistry then works from that record, so the fake
// registry has to be filled before Scan.
TEST_F(CleanRegistryTest, DeletesWhatTheScanFoundThenShowsTheWindow) {
  // Two levels below the target, so the key can go only if its whole subtree is removed with it.
  fakes.registry.AddKey(kHkeyCurrentUser, L"Software\\Cydoor\\A\\B");
  fakes.registry.SetValue(kHkeyCurrentUser, L"Software\\Cydoor Services", L"x");
  fakes.registry.SetValue(kHkeyLocalMachine, kRun, L"Cydoor");
  // A neighbour in the same Run key: the autostart target is a single value, and the key holding
  // it must keep its other values.
  fakes.registry.SetValue(kHkeyLocalMachine, kRun, L"Other");
  Scan();
  // Taken after Scan, so that a window opened by the scan itself is not counted as one from the
  // cleaning.
  const size_t windowsBefore = fakes.desktop.ProgressWindows().size();
  EXPECT_EQ(removal::CleanRegistry(), removal::Next::kGoOn);
  EXPECT_FALSE(fakes.registry.KeyExists(kHkeyCurrentUser, L"Software\\Cydoor"));
  EXPECT_FALSE(fakes.registry.KeyExists(kHkeyCurrentUser, L"Software\\Cydoor Services"));
  EXPECT_FALSE(fakes.registry.ValueExists(kHkeyLocalMachine, kRun, L"Cydoor"));
  EXPECT_TRUE(fakes.registry.ValueExists(kHkeyLocalMachine, kRun, L"Other"));
  // The parent key stays; deletion starts at the target and never climbs above it.
  EXPECT_TRUE(fakes.registry.KeyExists(kHkeyCurrentUser, L"Software"));
  EXPECT_TRUE(fakes.desktop.Boxes().empty());
  ASSERT_EQ(fakes.desktop.ProgressWindows().size(), windowsBefore + 1);
  EXPECT_EQ(fakes.desktop.ProgressWindows().back().events.size(), 10u);
}

// Here the targets appear only after the scan. They must survive, because removal goes by the
// Found state of the last scan and does not look for targets afresh.
TEST_F(CleanRegistryTest, TouchesOnlyWhatTheLastScanFound) {
  Scan();
  fakes.registry.AddKey(kHkeyCurrentUser, L"Software\\Cydoor");
  fakes.registry.SetValue(kHkeyLocalMachine, kRun, L"Cydoor");
  EXPECT_EQ(removal::CleanRegistry(), removal::Next::kGoOn);
  EXPECT_TRUE(fakes.registry.KeyExists(kHkeyCurrentUser, L"Software\\Cydoor"));
  EXPECT_TRUE(fakes.registry.ValueExists(kHkeyLocalMachine, kRun, L"Cydoor"));
  EXPECT_TRUE(fakes.desktop.Boxes().empty());
}

// A target recorded as found may vanish before the cleaning starts. Its absence is already the
// wanted result, so no failure box may appear.
TEST_F(CleanRegistryTest, AKeyGoneSinceTheScanIsNoFailure) {
  fakes.registry.AddKey(kHkeyCurrentUser, L"Software\\Cydoor");
  Scan();
  fakes.registry.RemoveKey(kHkeyCurrentUser, L"Software\\Cydoor");
  EXPECT_EQ(removal::CleanRegistry(), removal::Next::kGoOn);
  EXPECT_TRUE(fakes.desktop.Boxes().empty());
}

// The lock sits one level below the target, yet the message names the target, since that is the
// entry the scan listed. No answer is queued, and the run goes on past both failures, giving one
// box for the key and one for the value.
TEST_F(CleanRegistryTest, SurvivorsAreReportedByTheirDisplayPath) {
  fakes.registry.AddKey(kHkeyCurrentUser, L"Software\\Cydoor\\Locked");
  fakes.registry.MakeKeyUnwritable(kHkeyCurrentUser, L"Software\\Cydoor\\Locked");
  fakes.registry.SetValue(kHkeyLocalMachine, kRun, L"Cydoor");
  // A value is deleted through its key, so making Run unwritable is what keeps the Cydoor value in
  // place.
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
  // A fresh scan must find the survivor again, so a failed deletion does not drop out of the
  // catalog.
  Scan();
  EXPECT_TRUE(scan::Catalog().RegistryTargets[3].Found);
}

// The locked key comes first in the order of removal. Cancel in its box must therefore stop the
// run before the Services key and the Run value are tried, which is why both still exist at the
// end.
TEST_F(CleanRegistryTest, CancelLeavesTheOtherRecordsAndShowsNoWindow) {
  fakes.registry.AddKey(kHkeyCurrentUser, L"Software\\Cydoor\\Locked");
  fakes.registry.MakeKeyUnwritable(kHkeyCurrentUser, L"Software\\Cydoor\\Locked");
  fakes.registry.AddKey(kHkeyCurrentUser, L"Software\\Cydoor Services");
  fakes.registry.SetValue(kHkeyLocalMachine, kRun, L"Cydoor");
  Scan();
  const size_t windowsBefore = fakes.desktop.ProgressWindows().size();
  // One answer for the one box expected; false stands for Cancel and turns the result into
  // kEndProgram.
  fakes.desktop.QueueAnswers({false});
  EXPECT_EQ(removal::CleanRegistry(), removal::Next::kEndProgram);
  EXPECT_EQ(fakes.desktop.Boxes().size(), 1u);
  EXPECT_TRUE(fakes.registry.KeyExists(kHkeyCurrentUser, L"Software\\Cydoor Services"));
  EXPECT_TRUE(fakes.registry.ValueExists(kHkeyLocalMachine, kRun, L"Cydoor"));
  EXPECT_EQ(fakes.desktop.ProgressWindows().size(), windowsBefore);
}

// Deleting through the link would empty Software\Important, which belongs to something else. Only
// the data behind the link is checked here, not the result of the call.
TEST_F(CleanRegistryTest, ALinkKeyIsNotFollowed) {
  fakes.registry.SetValue(kHkeyCurrentUser, L"Software\\Important\\Keep", L"data");
  fakes.registry.AddRegLink(kHkeyCurrentUser, L"Software\\Cydoor", kHkeyCurrentUser,
                            L"Software\\Important");
  Scan();
  // Without this the test could pass for the wrong reason: a link the scan had missed would never
  // reach the removal.
  ASSERT_TRUE(scan::Catalog().RegistryTargets[1].Found);
  removal::CleanRegistry();
  EXPECT_TRUE(fakes.registry.ValueExists(kHkeyCurrentUser, L"Software\\Important\\Keep", L"data"));
}

// Below each target, names that only a counted call carries whole and a
// chain deeper than Windows allows; beside the autostart value, values whose
// names begin like it. The targets go whole, the other values stay.
TEST_F(CleanRegistryTest, HostileNamesAndDeepTreesGoWithTheirTarget) {
  // Built by count, because a string made from the literal L"\0" would stop at the terminator and
  // be empty.
  const std::wstring nul(1, L'\0');
  for (const wchar_t* target : {L"Software\\Cydoor", L"Software\\Cydoor Services"}) {
    const std::wstring below = std::wstring(target) + L"\\";
    fakes.registry.AddKey(kHkeyCurrentUser, below + nul + L"\\" + nul);
    // Three characters long; a call that takes a terminated string would see only "a" and miss the
    // key.
    fakes.registry.AddKey(kHkeyCurrentUser, below + L"a" + nul + L"b");
    // 255 characters is the longest key name Windows accepts, so a name buffer needs room for 256
    // with the terminator.
    fakes.registry.AddKey(kHkeyCurrentUser, below + std::wstring(255, L'n'));
    std::wstring deep = below + L"deep";
    // 3000 levels against the 512 that Windows permits, each named by a single NUL, so both depth
    // and counted names are tested on the way down.
    for (int i = 0; i < 3000; ++i) deep += L"\\" + nul;
    fakes.registry.AddKey(kHkeyCurrentUser, deep);
  }
  fakes.registry.SetValue(kHkeyLocalMachine, kRun, L"Cydoor");
  fakes.registry.SetValue(kHkeyLocalMachine, kRun, nul);
  // Eight characters, of which a terminated comparison reads only the first six. It would take
  // this value for the target "Cydoor" and delete it.
  fakes.registry.SetValue(kHkeyLocalMachine, kRun, L"Cydoor" + nul + L"x");
  Scan();
  EXPECT_EQ(removal::CleanRegistry(), removal::Next::kGoOn);
  EXPECT_TRUE(fakes.desktop.Boxes().empty());
  EXPECT_FALSE(fakes.registry.KeyExists(kHkeyCurrentUser, L"Software\\Cydoor"));
  EXPECT_FALSE(fakes.registry.KeyExists(kHkeyCurrentUser, L"Software\\Cydoor Services"));
  // The strings compare by their full length, so this also proves that the names were left
  // unshortened.
  EXPECT_EQ(fakes.registry.ValueNames(kHkeyLocalMachine, kRun),
            (std::vector<std::wstring>{nul, L"Cydoor" + nul + L"x"}));
}

// A key of a counted name that cannot be deleted keeps its target, which is
// reported like any survivor; the other targets still go.
TEST_F(CleanRegistryTest, ALockedKeyOfACountedNameIsReportedAsLeft) {
  const std::wstring nul(1, L'\0');
  fakes.registry.AddKey(kHkeyCurrentUser, L"Software\\Cydoor\\" + nul + L"\\Inner");
  fakes.registry.AddKey(kHkeyCurrentUser, L"Software\\Cydoor\\Plain");
  // The lock is on the middle key, which has a child of its own; neither it nor Inner may
  // disappear.
  fakes.registry.MakeKeyUnwritable(kHkeyCurrentUser, L"Software\\Cydoor\\" + nul);
  fakes.registry.AddKey(kHkeyCurrentUser, L"Software\\Cydoor Services\\" + nul);
  Scan();
  EXPECT_EQ(removal::CleanRegistry(), removal::Next::kGoOn);
  ASSERT_EQ(fakes.desktop.Boxes().size(), 1u);
  EXPECT_EQ(fakes.desktop.Boxes()[0].text,
            L"Der Schlüssel HKEY_CURRENT_USER\\Software\\Cydoor konnte nicht gelöscht werden.");
  // Plain is gone although its sibling failed: a locked subkey does not stop the deletion of the
  // rest of the tree.
  EXPECT_EQ(fakes.registry.SubKeys(kHkeyCurrentUser, L"Software\\Cydoor"),
            (std::vector<std::wstring>{nul}));
  EXPECT_TRUE(fakes.registry.KeyExists(kHkeyCurrentUser, L"Software\\Cydoor\\" + nul + L"\\Inner"));
  EXPECT_FALSE(fakes.registry.KeyExists(kHkeyCurrentUser, L"Software\\Cydoor Services"));
}

}  // namespace
