// DLL deactivation: backup first, then DeleteFileChecked, with its two
// failure messages and what Cancel does in each.
#include <algorithm>

#include "files/Places.h"
#include "tests/unit/RemovalFixture.h"

namespace {

using namespace platform;
using namespace testing_world;

using DeactivateTest = RemovalWorld;

TEST_F(DeactivateTest, NothingFoundOnlyTheWindow) {
  Scan();
  fakes.files.ClearFileLog();
  EXPECT_EQ(removal::DeactivateDlls(), removal::Next::kGoOn);
  EXPECT_TRUE(fakes.files.FileLog().empty());
  EXPECT_TRUE(fakes.desktop.Boxes().empty());
  EXPECT_EQ(fakes.desktop.ProgressWindows().back().events.size(), 10u);
}

TEST_F(DeactivateTest, BacksUpThenDeletesEveryFoundFile) {
  for (const std::wstring& name : kNames) fakes.files.AddFile(Sys(name), 0, L"new " + name);
  fakes.files.AddFile(Sys(L"CD_GIF.DLL"), kAttrReadOnly | kAttrArchive, L"new CD_GIF.DLL");
  fakes.files.AddFile(Backup(L"CD_HTM.DLL"), 0, L"old backup");
  Scan();
  fakes.files.ClearFileLog();
  size_t opsWhenWindowRan = 99;
  fakes.desktop.onPump = [&] {
    if (opsWhenWindowRan == 99) opsWhenWindowRan = fakes.files.FileLog().size();
  };
  EXPECT_EQ(removal::DeactivateDlls(), removal::Next::kGoOn);
  EXPECT_EQ(opsWhenWindowRan, 0u);  // the window runs before any file is touched
  for (const std::wstring& name : kNames) {
    EXPECT_FALSE(fakes.files.Exists(Sys(name))) << name;
    EXPECT_EQ(fakes.files.Content(Backup(name)), L"new " + name);
  }
  EXPECT_TRUE(fakes.desktop.Boxes().empty());
  // Each backup is made as a new file, written through to the disk under a
  // name of its own, and put in place before its original is deleted.
  const std::wstring pending = Backup(L"CD_CLINT.DLL.tilvaro-neu");
  const std::vector<std::wstring> first(fakes.files.FileLog().begin(),
                                        fakes.files.FileLog().begin() + 6);
  EXPECT_EQ(first,
            (std::vector<std::wstring>{L"create " + pending, L"write " + pending,
                                       L"flush " + pending, L"attrib " + pending + L" 0x80",
                                       L"rename " + pending + L" > " + Backup(L"CD_CLINT.DLL"),
                                       L"delete " + Sys(L"CD_CLINT.DLL")}));
}

TEST_F(DeactivateTest, AReadOnlyBackupOfAnEarlierRunIsReplaced) {
  // The copy of a read-only file is read-only too; the next deactivation of
  // the same name must still replace it.
  fakes.files.AddFile(Sys(L"CD_GIF.DLL"), kAttrReadOnly, L"second");
  fakes.files.AddFile(Backup(L"CD_GIF.DLL"), kAttrReadOnly | kAttrHidden, L"first");
  Scan();
  EXPECT_EQ(removal::DeactivateDlls(), removal::Next::kGoOn);
  EXPECT_TRUE(fakes.desktop.Boxes().empty());
  EXPECT_EQ(fakes.files.Content(Backup(L"CD_GIF.DLL")), L"second");
  EXPECT_FALSE(fakes.files.Exists(Sys(L"CD_GIF.DLL")));
}

// A file held open by another program: it keeps its backup and stays; OK
// goes on with the next file, Cancel ends everything.
struct HeldCase {
  const char* name;
  HeldLayout layout;  // names in the system directory
  removal::Next next;
  std::vector<std::wstring> staying;      // of layout.files; the others are gone
  std::vector<std::wstring> notBackedUp;  // of layout.files; the others are backed up
};

class DeactivateHeldTest : public RemovalWorld, public testing::WithParamInterface<HeldCase> {};

TEST_P(DeactivateHeldTest, TheHeldFileStaysWithItsBackup) {
  const HeldCase& c = GetParam();
  HeldLayout layout = c.layout;
  for (std::wstring& name : layout.files) name = Sys(name);
  layout.held = Sys(layout.held);
  PlantAndScan(layout);
  EXPECT_EQ(removal::DeactivateDlls(), c.next);
  ASSERT_EQ(fakes.desktop.Boxes().size(), 1u);
  EXPECT_EQ(fakes.desktop.Boxes()[0].text, HeldMessage(layout.held));
  EXPECT_EQ(fakes.desktop.Boxes()[0].kind, fake::BoxKind::kAskToGoOn);
  for (const std::wstring& name : c.layout.files) {
    const bool stays = std::count(c.staying.begin(), c.staying.end(), name) > 0;
    const bool backedUp = std::count(c.notBackedUp.begin(), c.notBackedUp.end(), name) == 0;
    EXPECT_EQ(fakes.files.Exists(Sys(name)), stays) << name;
    EXPECT_EQ(fakes.files.Exists(Backup(name)), backedUp) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, DeactivateHeldTest,
    testing::Values(
        HeldCase{"OkGoesOn",
                 {{L"CD_CLINT.DLL", L"CD_HTM.DLL"}, {}, L"CD_CLINT.DLL", {}, true},
                 removal::Next::kGoOn,
                 {L"CD_CLINT.DLL"},
                 {}},
        HeldCase{"CancelEndsEverything",
                 {{L"CD_CLINT.DLL", L"CD_GIF.DLL", L"CD_SWF.DLL"}, {}, L"CD_GIF.DLL", {}, false},
                 removal::Next::kEndProgram,
                 {L"CD_GIF.DLL", L"CD_SWF.DLL"},
                 {L"CD_SWF.DLL"}}),
    [](const testing::TestParamInfo<HeldCase>& info) { return info.param.name; });

TEST_F(DeactivateTest, NoBackupNoDeletion) {
  fakes.files.AddFile(Sys(L"CD_CLINT.DLL"));
  fakes.files.AddFile(Sys(L"CD_GIF.DLL"));
  fakes.files.AddFile(Sys(L"CD_HTM.DLL"));
  fakes.files.AddFile(Backup(L"CD_CLINT.DLL"));
  fakes.files.HoldOpen(Backup(L"CD_CLINT.DLL"));  // an old backup that cannot be replaced
  Scan();
  fakes.files.Remove(Sys(L"CD_GIF.DLL"));  // gone since the scan
  fakes.desktop.QueueAnswers({true, false});
  EXPECT_EQ(removal::DeactivateDlls(), removal::Next::kGoOn);
  ASSERT_EQ(fakes.desktop.Boxes().size(), 2u);
  EXPECT_EQ(fakes.desktop.Boxes()[0].text,
            L"Die Datei 'CD_CLINT.DLL' konnte nicht fürs Backup kopiert werden.\rBitte schließen "
            L"Sie alle Programme und versuchen Sie es dann erneut.");
  EXPECT_EQ(fakes.desktop.Boxes()[0].kind, fake::BoxKind::kAskToGoOn);
  EXPECT_EQ(fakes.desktop.Boxes()[1].text.substr(0, 25), L"Die Datei 'CD_GIF.DLL' ko");
  EXPECT_TRUE(fakes.files.Exists(Sys(L"CD_CLINT.DLL")));
  // Cancel left the command: the third file is untouched.
  EXPECT_TRUE(fakes.files.Exists(Sys(L"CD_HTM.DLL")));
  EXPECT_FALSE(fakes.files.Exists(Backup(L"CD_HTM.DLL")));
}

// DeleteFileChecked of name in a folder, opened as the deactivation opens
// it: the folder as a place, the file in it to be deleted.
removal::Next DeleteChecked(const std::wstring& folder, const std::wstring& name) {
  const files::Place place = files::OpenPlace(folder);
  FileRefHandle file;
  const uint32_t refused =
      place.error ? place.error : Fs().OpenChild(place.get(), name, OpenAs::kEntry, file.Receive());
  return removal::DeleteFileChecked(std::move(file), refused, folder + L"\\" + name);
}

TEST(DeleteFileChecked, AttributesThatCannotBeClearedAreReported) {
  fake::Fakes fakes;
  fakes.files.AddFile(L"C:\\X\\F.DLL", kAttrHidden | kAttrSystem);
  EXPECT_EQ(DeleteChecked(L"C:\\X", L"F.DLL"), removal::Next::kGoOn);
  EXPECT_FALSE(fakes.files.Exists(L"C:\\X\\F.DLL"));
  EXPECT_TRUE(fakes.desktop.Boxes().empty());

  fakes.files.AddFile(L"C:\\Y\\G.DLL");
  fakes.files.FailPath(L"C:\\Y", kErrorAccessDenied);
  fakes.desktop.QueueAnswers({false});
  EXPECT_EQ(DeleteChecked(L"C:\\Y", L"G.DLL"), removal::Next::kEndProgram);
  ASSERT_EQ(fakes.desktop.Boxes().size(), 1u);
  EXPECT_EQ(fakes.desktop.Boxes()[0].text,
            DeletionMessage(L"C:\\Y\\G.DLL", 5, fakes.system.ErrorText(5)));
  EXPECT_EQ(Ops(fakes.files, L"delete"), std::vector<std::wstring>{L"C:\\X\\F.DLL"});
  EXPECT_TRUE(fakes.files.Exists(L"C:\\Y\\G.DLL"));
}

}  // namespace
