// Registry cleaning: deletes what the scan found, reports survivors, never
// follows a link key.
#include <functional>

#include "tests/unit/RemovalFixture.h"

namespace {

using namespace platform;
using namespace testing_world;

using CleanRegistryTest = World;

// Two keys and one autostart value are planted as targets, beside a value that is none. The third
// argument of SetValue is the value's name, and the key it names exists afterwards, so a single
// value is enough to make the Services key a target.
TEST_F(CleanRegistryTest, DeletesWhatTheScanFoundThenShowsTheWindow) {
  fakes.registry.AddKey(kHkeyCurrentUser, L"Software\\Cydoor\\A\\B");
  fakes.registry.SetValue(kHkeyCurrentUser, L"Software\\Cydoor Services", L"x");
  fakes.registry.SetValue(kHkeyLocalMachine, kRun, L"Cydoor");
  fakes.registry.SetValue(kHkeyLocalMachine, kRun, L"Other");
  Scan();
  // Counted after the scan, so that the comparison below covers just the windows that the cleaning
  // itself opens.
  const size_t windowsBefore = fakes.desktop.ProgressWindows().size();
  EXPECT_EQ(removal::CleanRegistry(), removal::Next::kGoOn);
  EXPECT_FALSE(fakes.registry.KeyExists(kHkeyCurrentUser, L"Software\\Cydoor"));
  EXPECT_FALSE(fakes.registry.KeyExists(kHkeyCurrentUser, L"Software\\Cydoor Services"));
  EXPECT_FALSE(fakes.registry.ValueExists(kHkeyLocalMachine, kRun, L"Cydoor"));
  EXPECT_TRUE(fakes.registry.ValueExists(kHkeyLocalMachine, kRun, L"Other"));
  // The parent of both deleted keys must stay: a target's deletion ends at the target and doesn't
  // tidy up the empty key above it.
  EXPECT_TRUE(fakes.registry.KeyExists(kHkeyCurrentUser, L"Software"));
  EXPECT_TRUE(fakes.desktop.Boxes().empty());
  ASSERT_EQ(fakes.desktop.ProgressWindows().size(), windowsBefore + 1);
  EXPECT_EQ(fakes.desktop.ProgressWindows().back().events.size(), 10u);
}

// The scan sees an empty registry and the targets appear afterwards. CleanRegistry works from the
// catalog's records and doesn't search again, so keys and values the user was never shown stay,
// without a message.
TEST_F(CleanRegistryTest, TouchesOnlyWhatTheLastScanFound) {
  Scan();
  fakes.registry.AddKey(kHkeyCurrentUser, L"Software\\Cydoor");
  fakes.registry.SetValue(kHkeyLocalMachine, kRun, L"Cydoor");
  EXPECT_EQ(removal::CleanRegistry(), removal::Next::kGoOn);
  EXPECT_TRUE(fakes.registry.KeyExists(kHkeyCurrentUser, L"Software\\Cydoor"));
  EXPECT_TRUE(fakes.registry.ValueExists(kHkeyLocalMachine, kRun, L"Cydoor"));
  EXPECT_TRUE(fakes.desktop.Boxes().empty());
}

// The catalog still records the key as found when the deletion reaches it. What counts is that the
// key is gone in the end, so a missing key brings up no box and the run goes on.
TEST_F(CleanRegistryTest, AKeyGoneSinceTheScanIsNoFailure) {
  fakes.registry.AddKey(kHkeyCurrentUser, L"Software\\Cydoor");
  Scan();
  fakes.registry.RemoveKey(kHkeyCurrentUser, L"Software\\Cydoor");
  EXPECT_EQ(removal::CleanRegistry(), removal::Next::kGoOn);
  EXPECT_TRUE(fakes.desktop.Boxes().empty());
}

// One target of each kind fails. The locked key is a subkey, yet the message names the target
// above it, which cannot go while a subkey stays. No answer is queued, and the run goes on past
// both boxes.
TEST_F(CleanRegistryTest, SurvivorsAreReportedByTheirDisplayPath) {
  fakes.registry.AddKey(kHkeyCurrentUser, L"Software\\Cydoor\\Locked");
  fakes.registry.MakeKeyUnwritable(kHkeyCurrentUser, L"Software\\Cydoor\\Locked");
  fakes.registry.SetValue(kHkeyLocalMachine, kRun, L"Cydoor");
  // The Run key is no target itself; locking it is what keeps its value from being deleted.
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
  // A survivor is found again by a new scan, so a later cleaning can try it once more.
  Scan();
  EXPECT_TRUE(scan::Catalog().RegistryTargets[3].Found);
}

// The locked key is reached first, and Cancel in its box ends the command there. The two targets
// after it could be deleted, as the first test shows, so their survival proves that the loop
// stopped.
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
  // The window belongs to a cleaning that ran to its end; a cancelled one returns before it.
  EXPECT_EQ(fakes.desktop.ProgressWindows().size(), windowsBefore);
}

// Here the target itself is the link. Keep is a key and "data" the name of its value, so both
// would be lost if the deletion went through the link.
TEST_F(CleanRegistryTest, ALinkKeyIsNotFollowed) {
  fakes.registry.SetValue(kHkeyCurrentUser, L"Software\\Important\\Keep", L"data");
  fakes.registry.AddRegLink(kHkeyCurrentUser, L"Software\\Cydoor", kHkeyCurrentUser,
                            L"Software\\Important");
  Scan();
  // Without a found target the cleaning would have nothing to do, and the check below would hold
  // for the wrong reason.
  ASSERT_TRUE(scan::Catalog().RegistryTargets[1].Found);
  removal::CleanRegistry();
  EXPECT_TRUE(fakes.registry.ValueExists(kHkeyCurrentUser, L"Software\\Important\\Keep", L"data"));
}

// A link key below a target goes as the link, through a handle on the link
// itself, and the target with it; what the link leads to stays whole. So
// does a key that only holds a value named as a link's: it is no link, and
// goes with its subkeys. A link that holds keys of its own, which only a
// hive file made by hand can give it, keeps them and the target: Windows
// would look their names up where the link leads.
TEST_F(CleanRegistryTest, LinkKeysBelowATargetGoAsLinks) {
  const std::wstring kTarget = L"Software\\Cydoor";
  const struct Case {
    const char* name;
    std::function<void(fake::FakeRegistry&)> plant;  // below the target
    // Whether the target is gone afterwards. Just the last case sets it to false, and the expected
    // number of boxes follows from it: 0 if the target goes, 1 if it stays.
    bool goes = true;
  } cases[] = {
      {"a link right below it",
       [&](fake::FakeRegistry& r) {
         r.AddRegLink(kHkeyCurrentUser, kTarget + L"\\Link", kHkeyLocalMachine,
                      L"Software\\Outside");
       }},
      {"a link deeper down",
       [&](fake::FakeRegistry& r) {
         r.AddKey(kHkeyCurrentUser, kTarget + L"\\A\\B");
         r.AddRegLink(kHkeyCurrentUser, kTarget + L"\\A\\B\\Link", kHkeyLocalMachine,
                      L"Software\\Outside");
       }},
      {"a link whose subkeys' names are those outside",
       [&](fake::FakeRegistry& r) {
         // Software\Outside has a subkey Inner too. A walk that listed subkeys through this link
         // would meet that name and could delete the wrong key; Inner2\Inner is a real key of the
         // same name, which must go.
         r.AddRegLink(kHkeyCurrentUser, kTarget + L"\\Inner", kHkeyLocalMachine,
                      L"Software\\Outside");
         r.AddKey(kHkeyCurrentUser, kTarget + L"\\Inner2\\Inner");
       }},
      {"a link to the target itself",
       [&](fake::FakeRegistry& r) {
         // A walk that followed this link would come back to its own start again and again.
         r.AddRegLink(kHkeyCurrentUser, kTarget + L"\\Loop", kHkeyCurrentUser, kTarget);
       }},
      {"a key with a link's value and subkeys",
       [&](fake::FakeRegistry& r) {
         r.AddKey(kHkeyCurrentUser, kTarget + L"\\LooksLinked\\Inner");
         // The value has both the name and the type of a link's, so neither is enough to tell a
         // link from a plain key.
         r.SetValue(kHkeyCurrentUser, kTarget + L"\\LooksLinked", L"SymbolicLinkValue",
                    kRegTypeLink);
       }},
      {"a link with keys of its own",
       [&](fake::FakeRegistry& r) {
         r.AddRegLink(kHkeyCurrentUser, kTarget + L"\\Made", kHkeyLocalMachine,
                      L"Software\\Outside");
         // Inner also exists in Software\Outside, so a lookup that went through the link would hit
         // that key instead of this one.
         r.AddKey(kHkeyCurrentUser, kTarget + L"\\Made\\Inner");
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a world of its own, since the last one leaves its target behind and planted
    // links would mix.
    fake::Fakes f;
    Prepare(f);
    f.registry.AddKey(kHkeyLocalMachine, L"Software\\Outside\\Inner\\Deep");
    f.registry.SetValue(kHkeyLocalMachine, L"Software\\Outside", L"Keep");
    f.registry.AddKey(kHkeyCurrentUser, kTarget);
    c.plant(f.registry);
    RecordingView view;
    scan::RunScan(view);
    EXPECT_EQ(removal::CleanRegistry(), removal::Next::kGoOn);
    EXPECT_EQ(f.desktop.Boxes().size(), c.goes ? 0u : 1u);
    EXPECT_EQ(f.registry.KeyExists(kHkeyCurrentUser, kTarget), !c.goes);
    EXPECT_TRUE(f.registry.KeyExists(kHkeyCurrentUser, L"Software"));
    EXPECT_TRUE(f.registry.KeyExists(kHkeyLocalMachine, L"Software\\Outside\\Inner\\Deep"));
    EXPECT_TRUE(f.registry.ValueExists(kHkeyLocalMachine, L"Software\\Outside", L"Keep"));
    // Handles must be closed on the failing path as well, not just when the target goes.
    EXPECT_EQ(f.registry.OpenKeyCount(), 0);
  }
}

// Below each target, names that only a counted call carries whole and a
// chain deeper than Windows allows; beside the autostart value, values whose
// names begin like it. The targets go whole, the other values stay.
TEST_F(CleanRegistryTest, HostileNamesAndDeepTreesGoWithTheirTarget) {
  // Built by count, because a wstring made from the literal L"\0" would end at the first character
  // and be empty.
  const std::wstring nul(1, L'\0');
  for (const wchar_t* target : {L"Software\\Cydoor", L"Software\\Cydoor Services"}) {
    const std::wstring below = std::wstring(target) + L"\\";
    fakes.registry.AddKey(kHkeyCurrentUser, below + nul + L"\\" + nul);
    // Cut at its NUL, this name would read "a", a key that doesn't exist, and the real one would
    // keep the target.
    fakes.registry.AddKey(kHkeyCurrentUser, below + L"a" + nul + L"b");
    fakes.registry.AddKey(kHkeyCurrentUser, below + std::wstring(255, L'n'));
    std::wstring deep = below + L"deep";
    // Each level adds two characters, a backslash and a NUL: below Software\Cydoor the path grows
    // from 20 to 6020 characters.
    for (int i = 0; i < 3000; ++i) deep += L"\\" + nul;
    fakes.registry.AddKey(kHkeyCurrentUser, deep);
  }
  fakes.registry.SetValue(kHkeyLocalMachine, kRun, L"Cydoor");
  fakes.registry.SetValue(kHkeyLocalMachine, kRun, nul);
  // Read as a terminated string, this name of 8 characters equals the target's 6. Deletion has to
  // compare the whole counted name, or it would take the wrong value.
  fakes.registry.SetValue(kHkeyLocalMachine, kRun, L"Cydoor" + nul + L"x");
  Scan();
  EXPECT_EQ(removal::CleanRegistry(), removal::Next::kGoOn);
  EXPECT_TRUE(fakes.desktop.Boxes().empty());
  EXPECT_FALSE(fakes.registry.KeyExists(kHkeyCurrentUser, L"Software\\Cydoor"));
  EXPECT_FALSE(fakes.registry.KeyExists(kHkeyCurrentUser, L"Software\\Cydoor Services"));
  EXPECT_EQ(fakes.registry.ValueNames(kHkeyLocalMachine, kRun),
            (std::vector<std::wstring>{nul, L"Cydoor" + nul + L"x"}));
}

// A key of a counted name that cannot be deleted keeps its target, which is
// reported like any survivor; the other targets still go.
TEST_F(CleanRegistryTest, ALockedKeyOfACountedNameIsReportedAsLeft) {
  const std::wstring nul(1, L'\0');
  fakes.registry.AddKey(kHkeyCurrentUser, L"Software\\Cydoor\\" + nul + L"\\Inner");
  fakes.registry.AddKey(kHkeyCurrentUser, L"Software\\Cydoor\\Plain");
  // Just the key named NUL is locked, not its subkey Inner or its sibling Plain.
  fakes.registry.MakeKeyUnwritable(kHkeyCurrentUser, L"Software\\Cydoor\\" + nul);
  fakes.registry.AddKey(kHkeyCurrentUser, L"Software\\Cydoor Services\\" + nul);
  Scan();
  EXPECT_EQ(removal::CleanRegistry(), removal::Next::kGoOn);
  ASSERT_EQ(fakes.desktop.Boxes().size(), 1u);
  EXPECT_EQ(fakes.desktop.Boxes()[0].text,
            L"Der Schlüssel HKEY_CURRENT_USER\\Software\\Cydoor konnte nicht gelöscht werden.");
  // Plain is gone although its sibling stayed: a key that cannot be deleted doesn't spare the
  // others beside it.
  EXPECT_EQ(fakes.registry.SubKeys(kHkeyCurrentUser, L"Software\\Cydoor"),
            (std::vector<std::wstring>{nul}));
  EXPECT_TRUE(fakes.registry.KeyExists(kHkeyCurrentUser, L"Software\\Cydoor\\" + nul + L"\\Inner"));
  EXPECT_FALSE(fakes.registry.KeyExists(kHkeyCurrentUser, L"Software\\Cydoor Services"));
}

}  // namespace
