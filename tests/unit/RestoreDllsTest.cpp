// DLL restoration: copies the backups back, reports failed copies.
#include "tests/unit/RemovalFixture.h"

namespace {

using namespace platform;
using namespace testing_world;

using RestoreTest = World;

// Tests the restoration alone: backups are planted, RestoreDlls runs without a scan before it, and
// then the system folder, the boxes and the file log are compared. Every case expects kGoOn, after
// Cancel and after an error too, so a failure shows in the boxes and not in the result. In this
// first case neither file may be restored: one has a foreign name, the other is hidden.
TEST_F(RestoreTest, NoBackupsOnlyTheWindow) {
  fakes.files.AddFile(Backup(L"README.TXT"));
  fakes.files.AddFile(Backup(L"CD_GIF.DLL"), kAttrHidden);
  fakes.files.ClearFileLog();
  EXPECT_EQ(removal::RestoreDlls(), removal::Next::kGoOn);
  EXPECT_TRUE(fakes.files.FileLog().empty());
  EXPECT_TRUE(fakes.desktop.Boxes().empty());
  EXPECT_EQ(fakes.desktop.ProgressWindows().size(), 1u);
}

TEST_F(RestoreTest, CopiesBackAndKeepsTheBackups) {
  fakes.files.AddFile(Backup(L"CD_CLINT.DLL"), 0, L"clint");
  fakes.files.AddFile(Backup(L"CD_LOAD.EXE"), kAttrReadOnly, L"load");
  fakes.files.AddFile(Sys(L"CD_LOAD.EXE"), 0, L"stale");
  fakes.files.ClearFileLog();
  EXPECT_EQ(removal::RestoreDlls(), removal::Next::kGoOn);
  EXPECT_EQ(fakes.files.Content(Sys(L"CD_CLINT.DLL")), L"clint");
  EXPECT_EQ(fakes.files.Content(Sys(L"CD_LOAD.EXE")), L"load");
  EXPECT_TRUE(fakes.files.Exists(Backup(L"CD_CLINT.DLL")));
  EXPECT_TRUE(fakes.files.Exists(Backup(L"CD_LOAD.EXE")));
  EXPECT_TRUE(fakes.desktop.Boxes().empty());
  // The scan runs last, as a check: restored files count as suspects again, and the backups are
  // still there.
  Scan();
  EXPECT_TRUE(view.found[scan::Finding::kBackups]);
  EXPECT_TRUE(view.found[scan::Finding::kSuspectFiles]);
}

TEST_F(RestoreTest, CanBeRepeatedOverAReadOnlyOrHiddenCopy) {
  // The backup of a read-only file is read-only, and so is what the first
  // restoration brings back; a hidden leftover is not seen by the scan.
  fakes.files.AddFile(Backup(L"CD_LOAD.EXE"), kAttrReadOnly, L"load");
  fakes.files.AddFile(Backup(L"CD_GIF.DLL"), 0, L"gif");
  fakes.files.AddFile(Sys(L"CD_GIF.DLL"), kAttrHidden | kAttrSystem, L"leftover");
  // The first run replaces the hidden leftover and leaves a read-only CD_LOAD.EXE; the second has
  // to overwrite that one.
  EXPECT_EQ(removal::RestoreDlls(), removal::Next::kGoOn);
  EXPECT_EQ(removal::RestoreDlls(), removal::Next::kGoOn);
  EXPECT_TRUE(fakes.desktop.Boxes().empty());
  EXPECT_EQ(fakes.files.Content(Sys(L"CD_LOAD.EXE")), L"load");
  EXPECT_EQ(fakes.files.Content(Sys(L"CD_GIF.DLL")), L"gif");
  EXPECT_EQ(fakes.files.Attributes(Sys(L"CD_LOAD.EXE")) & kAttrReadOnly, kAttrReadOnly);
}

// The held target makes the first copy fail. Cancel then skips CD_GIF.DLL, whose copy would have
// succeeded.
TEST_F(RestoreTest, CancelStopsOnlyTheRestoration) {
  fakes.files.AddFile(Backup(L"CD_CLINT.DLL"));
  fakes.files.AddFile(Backup(L"CD_GIF.DLL"));
  fakes.files.AddFile(Sys(L"CD_CLINT.DLL"));
  fakes.files.HoldOpen(Sys(L"CD_CLINT.DLL"));
  fakes.desktop.QueueAnswers({false});
  EXPECT_EQ(removal::RestoreDlls(), removal::Next::kGoOn);
  ASSERT_EQ(fakes.desktop.Boxes().size(), 1u);
  EXPECT_EQ(fakes.desktop.Boxes()[0].text,
            L"Die Datei 'CD_CLINT.DLL' konnte nicht wiederhergestellt werden.\rBitte schließen "
            L"Sie alle Programme und versuchen Sie es dann erneut.");
  EXPECT_EQ(fakes.desktop.Boxes()[0].kind, fake::BoxKind::kAskToGoOn);
  EXPECT_FALSE(fakes.files.Exists(Sys(L"CD_GIF.DLL")));
}

// The lookup of the first backup fails. This is reported and not taken for a missing backup, and
// with no answer queued the next name is still restored.
TEST_F(RestoreTest, AFailingSearchIsReportedLikeAFailedCopy) {
  fakes.files.AddFile(Backup(L"CD_GIF.DLL"));
  fakes.files.FailPath(Backup(L"CD_CLINT.DLL"), 21);  // device not ready
  EXPECT_EQ(removal::RestoreDlls(), removal::Next::kGoOn);
  ASSERT_EQ(fakes.desktop.Boxes().size(), 1u);
  EXPECT_NE(fakes.desktop.Boxes()[0].text.find(L"'CD_CLINT.DLL'"), std::wstring::npos);
  EXPECT_TRUE(fakes.files.Exists(Sys(L"CD_GIF.DLL")));
}

}  // namespace
