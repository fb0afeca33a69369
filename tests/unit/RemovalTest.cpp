// Registry cleaning, DLL deactivation and restoration, banner cache deletion.
#include "removal/Removal.h"
#include "tests/unit/ScanFixture.h"

namespace {

using namespace platform;
using namespace testing_world;

// Drives the removal routines against a fake platform and compares what is left: files, registry
// entries, message boxes, progress windows and the log of file operations. A test plants its
// world, scans, queues the user's answers, calls one routine and then looks. The order matters:
// registry cleaning, deactivation and banner deletion work from what the last scan recorded, so
// whatever is planted or removed after Scan() is a change the routine has not been told of.
// Restoration is called without a scan. A false result means that Cancel ended the routine, but
// some Cancels still give true.
const std::wstring kNames[] = {L"CD_CLINT.DLL", L"CD_GIF.DLL", L"CD_HTM.DLL", L"CD_SWF.DLL",
                               L"CD_LOAD.EXE"};
// The flags of the messages that let the user go on or stop. The closing list of folders that
// stayed has only an OK button and is checked with kMbOk instead.
constexpr uint32_t kStopOkCancel = kMbOkCancel | kMbIconStop;

// Builds the expected text from its parts, so a test fails on a wrong path as well as on a wrong
// error. For C:\Y\G.DLL and error 5 the last line begins with "[5: ". The lines are parted by CR
// LF here, while the messages about failed copies use a lone CR.
std::wstring DeletionMessage(const std::wstring& path, uint32_t error, const std::wstring& text) {
  return L"Die Datei " + path +
         L" konnte nicht gelöscht werden.\r\nBitte schließen Sie alle übrigen Programme und "
         L"versuchen Sie es noch einmal.\r\n[" +
         std::to_wstring(error) + L": " + text + L"]";
}

// The file operations of one kind ("delete", "rmdir", "copy") in order.
std::vector<std::wstring> Ops(const fake::FakePlatform& fs, const std::wstring& kind) {
  std::vector<std::wstring> ops;
  // The kind is compared together with the space after it, so only the whole first word of a line
  // matches. For "delete" that is 7 characters, and substr(7) leaves the bare path; a copy line
  // keeps its "source > target" form.
  for (const std::wstring& line : fs.FileLog())
    if (line.compare(0, kind.size() + 1, kind + L" ") == 0)
      ops.push_back(line.substr(kind.size() + 1));
  return ops;
}

// ------------------------------------------------------------ CleanRegistry

using CleanRegistryTest = World;

TEST_F(CleanRegistryTest, DeletesWhatTheScanFoundThenShowsTheWindow) {
  // Two levels below the target, so the test passes only if the deletion takes nested subkeys
  // along.
  fs.AddKey(kHkeyCurrentUser, L"Software\\Cydoor\\A\\B");
  fs.SetValue(kHkeyCurrentUser, L"Software\\Cydoor Services", L"x");
  fs.SetValue(kHkeyLocalMachine, kRun, L"Cydoor");
  // A neighbour in the same key: only the value named by the catalogue may go, never the Run key's
  // other values.
  fs.SetValue(kHkeyLocalMachine, kRun, L"Other");
  Scan();
  // Counted after the scan, because the scan opens waiting windows of its own.
  const size_t windowsBefore = fs.ProgressWindows().size();
  EXPECT_TRUE(removal::CleanRegistry());
  EXPECT_FALSE(fs.KeyExists(kHkeyCurrentUser, L"Software\\Cydoor"));
  EXPECT_FALSE(fs.KeyExists(kHkeyCurrentUser, L"Software\\Cydoor Services"));
  EXPECT_FALSE(fs.ValueExists(kHkeyLocalMachine, kRun, L"Cydoor"));
  EXPECT_TRUE(fs.ValueExists(kHkeyLocalMachine, kRun, L"Other"));
  EXPECT_TRUE(fs.KeyExists(kHkeyCurrentUser, L"Software"));
  EXPECT_TRUE(fs.Boxes().empty());
  ASSERT_EQ(fs.ProgressWindows().size(), windowsBefore + 1);
  EXPECT_EQ(fs.ProgressWindows().back().events.size(), 10u);
}

// The entries come after the scan, so their records still say "not found". Cleaning must go by
// those flags and leave the entries alone, without a message, although they are there by now.
TEST_F(CleanRegistryTest, TouchesOnlyWhatTheLastScanFound) {
  Scan();
  fs.AddKey(kHkeyCurrentUser, L"Software\\Cydoor");
  fs.SetValue(kHkeyLocalMachine, kRun, L"Cydoor");
  EXPECT_TRUE(removal::CleanRegistry());
  EXPECT_TRUE(fs.KeyExists(kHkeyCurrentUser, L"Software\\Cydoor"));
  EXPECT_TRUE(fs.ValueExists(kHkeyLocalMachine, kRun, L"Cydoor"));
  EXPECT_TRUE(fs.Boxes().empty());
}

// The opposite case: the record says "found", but the key has gone in the meantime. The wanted
// state is already reached, so no message may come.
TEST_F(CleanRegistryTest, AKeyGoneSinceTheScanIsNoFailure) {
  fs.AddKey(kHkeyCurrentUser, L"Software\\Cydoor");
  Scan();
  RegKey key = 0;
  // A key is deleted by its name below an open parent, hence Software is opened and not Cydoor.
  // The ASSERT ends the test before a key that was never opened is used.
  ASSERT_EQ(fs.RegOpen(kHkeyCurrentUser, L"Software", 0, kKeyAllAccess, &key), 0);
  fs.RegDeleteKey(key, L"Cydoor");
  // The fixture's TearDown expects that no key is left open, so the test must close its own.
  fs.RegClose(key);
  EXPECT_TRUE(removal::CleanRegistry());
  EXPECT_TRUE(fs.Boxes().empty());
}

// One record of each sort fails: a key with a locked subkey and a value in a locked key. Both
// messages come although no answer is queued, so an unanswered box counts as OK and cleaning goes
// on to the next record.
TEST_F(CleanRegistryTest, SurvivorsAreReportedByTheirDisplayPath) {
  fs.AddKey(kHkeyCurrentUser, L"Software\\Cydoor\\Locked");
  fs.MakeKeyUnwritable(kHkeyCurrentUser, L"Software\\Cydoor\\Locked");
  fs.SetValue(kHkeyLocalMachine, kRun, L"Cydoor");
  // Locked against writing only. The scan still has to find the value, or there would be no
  // deletion to fail.
  fs.MakeKeyUnwritable(kHkeyLocalMachine, kRun);
  Scan();
  EXPECT_TRUE(removal::CleanRegistry());
  ASSERT_EQ(fs.Boxes().size(), 2u);
  // The message names the record's own key, not the subkey Locked that stopped the deletion.
  EXPECT_EQ(fs.Boxes()[0].text,
            L"Der Schlüssel HKEY_CURRENT_USER\\Software\\Cydoor konnte nicht gelöscht werden.");
  EXPECT_EQ(fs.Boxes()[0].flags, kStopOkCancel);
  EXPECT_EQ(fs.Boxes()[1].text,
            L"Der Eintrag HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\\"
            L"Cydoor konnte nicht gelöscht werden.");
  EXPECT_TRUE(fs.ValueExists(kHkeyLocalMachine, kRun, L"Cydoor"));
  // A new scan must find the surviving value again. Record 3 is the Run value; 1 and 2 are the
  // keys Cydoor and Cydoor Services.
  Scan();
  EXPECT_TRUE(scan::Catalog().RegistryTargets[3].Found);
}

// The first record fails and the user cancels. Records 2 and 3 could be deleted without trouble,
// so their survival shows that the loop ended there and did not just skip one record.
TEST_F(CleanRegistryTest, CancelLeavesTheOtherRecordsAndShowsNoWindow) {
  fs.AddKey(kHkeyCurrentUser, L"Software\\Cydoor\\Locked");
  fs.MakeKeyUnwritable(kHkeyCurrentUser, L"Software\\Cydoor\\Locked");
  fs.AddKey(kHkeyCurrentUser, L"Software\\Cydoor Services");
  fs.SetValue(kHkeyLocalMachine, kRun, L"Cydoor");
  Scan();
  const size_t windowsBefore = fs.ProgressWindows().size();
  fs.QueueAnswers({kIdCancel});
  EXPECT_FALSE(removal::CleanRegistry());
  EXPECT_EQ(fs.Boxes().size(), 1u);
  EXPECT_TRUE(fs.KeyExists(kHkeyCurrentUser, L"Software\\Cydoor Services"));
  EXPECT_TRUE(fs.ValueExists(kHkeyLocalMachine, kRun, L"Cydoor"));
  // No window beyond those of the scan: the window belongs to a cleaning that ran to its end.
  EXPECT_EQ(fs.ProgressWindows().size(), windowsBefore);
}

// Software\Cydoor is a link to Software\Important. A deletion that walked into the link would
// empty the foreign key, so the value there is what counts; what the routine returns is not
// checked.
TEST_F(CleanRegistryTest, ALinkKeyIsNotFollowed) {
  fs.SetValue(kHkeyCurrentUser, L"Software\\Important\\Keep", L"data");
  fs.AddRegLink(kHkeyCurrentUser, L"Software\\Cydoor", kHkeyCurrentUser, L"Software\\Important");
  Scan();
  ASSERT_TRUE(scan::Catalog().RegistryTargets[1].Found);
  removal::CleanRegistry();
  EXPECT_TRUE(fs.ValueExists(kHkeyCurrentUser, L"Software\\Important\\Keep", L"data"));
}

// ----------------------------------------------------------- DeactivateDlls

using DeactivateTest = World;

TEST_F(DeactivateTest, NothingFoundOnlyTheWindow) {
  Scan();
  // The scan has used the file system too; clearing the log leaves only what the deactivation
  // does.
  fs.ClearFileLog();
  EXPECT_TRUE(removal::DeactivateDlls());
  EXPECT_TRUE(fs.FileLog().empty());
  EXPECT_TRUE(fs.Boxes().empty());
  EXPECT_EQ(fs.ProgressWindows().back().events.size(), 10u);
}

// Covers all five files at once, with a read-only original and an existing backup among them. The
// content "new " plus the name tells a fresh backup from the old one and from that of another
// file.
TEST_F(DeactivateTest, BacksUpThenDeletesEveryFoundFile) {
  for (const std::wstring& name : kNames) fs.AddFile(Sys(name), 0, L"new " + name);
  // Planted a second time to give this one file its attributes; the content stays the same, so the
  // loop below can check all five alike.
  fs.AddFile(Sys(L"CD_GIF.DLL"), kAttrReadOnly | kAttrArchive, L"new CD_GIF.DLL");
  fs.AddFile(Backup(L"CD_HTM.DLL"), 0, L"old backup");
  Scan();
  fs.ClearFileLog();
  // 99 means "not seen yet". 0 cannot serve as the mark, since 0 is the very count the test
  // expects at the first pump.
  size_t opsWhenWindowRan = 99;
  fs.onPump = [&] {
    if (opsWhenWindowRan == 99) opsWhenWindowRan = fs.FileLog().size();
  };
  EXPECT_TRUE(removal::DeactivateDlls());
  EXPECT_EQ(opsWhenWindowRan, 0u);  // the window runs before any file is touched
  for (const std::wstring& name : kNames) {
    EXPECT_FALSE(fs.Exists(Sys(name))) << name;
    EXPECT_EQ(fs.Content(Backup(name)), L"new " + name);
  }
  EXPECT_TRUE(fs.Boxes().empty());
  // Each copy comes before its deletion.
  EXPECT_EQ(fs.FileLog()[0], L"copy " + Sys(L"CD_CLINT.DLL") + L" > " + Backup(L"CD_CLINT.DLL"));
  EXPECT_EQ(fs.FileLog()[2], L"delete " + Sys(L"CD_CLINT.DLL"));
}

TEST_F(DeactivateTest, AReadOnlyBackupOfAnEarlierRunIsReplaced) {
  // The copy of a read-only file is read-only too; the next deactivation of
  // the same name must still replace it.
  fs.AddFile(Sys(L"CD_GIF.DLL"), kAttrReadOnly, L"second");
  // Read-only and hidden both make a plain overwriting copy fail on Windows, so the old backup
  // needs its attributes cleared first.
  fs.AddFile(Backup(L"CD_GIF.DLL"), kAttrReadOnly | kAttrHidden, L"first");
  Scan();
  EXPECT_TRUE(removal::DeactivateDlls());
  EXPECT_TRUE(fs.Boxes().empty());
  EXPECT_EQ(fs.Content(Backup(L"CD_GIF.DLL")), L"second");
  EXPECT_FALSE(fs.Exists(Sys(L"CD_GIF.DLL")));
}

// The copy succeeds and only the deletion is refused, so file and backup both stay. With no answer
// queued the box counts as OK, and CD_HTM.DLL is still backed up and deleted.
TEST_F(DeactivateTest, HeldOpenFileKeepsItsBackupAndOkGoesOn) {
  fs.AddFile(Sys(L"CD_CLINT.DLL"));
  fs.AddFile(Sys(L"CD_HTM.DLL"));
  fs.HoldOpen(Sys(L"CD_CLINT.DLL"));
  Scan();
  EXPECT_TRUE(removal::DeactivateDlls());
  ASSERT_EQ(fs.Boxes().size(), 1u);
  EXPECT_EQ(fs.Boxes()[0].text, DeletionMessage(Sys(L"CD_CLINT.DLL"), kErrorSharingViolation,
                                                fs.ErrorText(kErrorSharingViolation)));
  EXPECT_EQ(fs.Boxes()[0].flags, kStopOkCancel);
  EXPECT_TRUE(fs.Exists(Sys(L"CD_CLINT.DLL")));
  EXPECT_TRUE(fs.Exists(Backup(L"CD_CLINT.DLL")));
  EXPECT_FALSE(fs.Exists(Sys(L"CD_HTM.DLL")));
  EXPECT_TRUE(fs.Exists(Backup(L"CD_HTM.DLL")));
}

// The three files show the three states at a Cancel: CD_CLINT.DLL is finished, CD_GIF.DLL is
// copied but not deleted, CD_SWF.DLL is not begun. Nothing is rolled back, and false tells the
// caller to stop.
TEST_F(DeactivateTest, CancelInTheDeletionMessageEndsEverything) {
  fs.AddFile(Sys(L"CD_CLINT.DLL"));
  fs.AddFile(Sys(L"CD_GIF.DLL"));
  fs.AddFile(Sys(L"CD_SWF.DLL"));
  fs.HoldOpen(Sys(L"CD_GIF.DLL"));
  Scan();
  fs.QueueAnswers({kIdCancel});
  EXPECT_FALSE(removal::DeactivateDlls());
  EXPECT_EQ(fs.Boxes().size(), 1u);
  EXPECT_FALSE(fs.Exists(Sys(L"CD_CLINT.DLL")));
  EXPECT_TRUE(fs.Exists(Sys(L"CD_GIF.DLL")));
  EXPECT_TRUE(fs.Exists(Backup(L"CD_GIF.DLL")));
  EXPECT_TRUE(fs.Exists(Sys(L"CD_SWF.DLL")));
  EXPECT_FALSE(fs.Exists(Backup(L"CD_SWF.DLL")));
}

// A file may be deleted only once its backup exists. Both ways for the copy to fail are covered: a
// target that is held open and a source that has vanished. Unlike Cancel in the deletion message,
// Cancel here ends the loop but the routine still returns true.
TEST_F(DeactivateTest, NoBackupNoDeletion) {
  fs.AddFile(Sys(L"CD_CLINT.DLL"));
  fs.AddFile(Sys(L"CD_GIF.DLL"));
  fs.AddFile(Sys(L"CD_HTM.DLL"));
  fs.AddFile(Backup(L"CD_CLINT.DLL"));
  fs.HoldOpen(Backup(L"CD_CLINT.DLL"));  // an old backup that cannot be replaced
  Scan();
  // Removed after the scan, so the record still says "found" and the copy is tried.
  fs.Remove(Sys(L"CD_GIF.DLL"));  // gone since the scan
  fs.QueueAnswers({kIdOk, kIdCancel});
  EXPECT_TRUE(removal::DeactivateDlls());
  ASSERT_EQ(fs.Boxes().size(), 2u);
  EXPECT_EQ(fs.Boxes()[0].text,
            L"Die Datei 'CD_CLINT.DLL' konnte nicht fürs Backup kopiert werden.\rBitte schließen "
            L"Sie alle Programme und versuchen Sie es dann erneut.");
  EXPECT_EQ(fs.Boxes()[0].flags, kStopOkCancel);
  // 25 characters reach just past the name: 10 for "Die Datei ", 12 for the quoted name and 3 for
  // " ko". That is enough to tell which file the second box is about.
  EXPECT_EQ(fs.Boxes()[1].text.substr(0, 25), L"Die Datei 'CD_GIF.DLL' ko");
  EXPECT_TRUE(fs.Exists(Sys(L"CD_CLINT.DLL")));
  // Cancel left the command: the third file is untouched.
  EXPECT_TRUE(fs.Exists(Sys(L"CD_HTM.DLL")));
  EXPECT_FALSE(fs.Exists(Backup(L"CD_HTM.DLL")));
}

// Calls the single deletion directly, on a fake of its own and without a scan. Hidden and system
// attributes must not stop it; where the path itself refuses, the message must carry the error and
// Cancel must give false.
TEST(DeleteFileChecked, AttributesThatCannotBeClearedAreReported) {
  fake::FakePlatform fs;
  fs.AddFile(L"C:\\X\\F.DLL", kAttrHidden | kAttrSystem);
  EXPECT_TRUE(removal::DeleteFileChecked(L"C:\\X\\F.DLL"));
  EXPECT_FALSE(fs.Exists(L"C:\\X\\F.DLL"));
  EXPECT_TRUE(fs.Boxes().empty());

  fs.AddFile(L"C:\\Y\\G.DLL");
  // The failure is set on the folder and must reach the file below it.
  fs.FailPath(L"C:\\Y", kErrorAccessDenied);
  fs.QueueAnswers({kIdCancel});
  EXPECT_FALSE(removal::DeleteFileChecked(L"C:\\Y\\G.DLL"));
  ASSERT_EQ(fs.Boxes().size(), 1u);
  EXPECT_EQ(fs.Boxes()[0].text, DeletionMessage(L"C:\\Y\\G.DLL", 5, fs.ErrorText(5)));
  // Only the first file has a delete line; the refused one leaves none.
  EXPECT_EQ(Ops(fs, L"delete"), std::vector<std::wstring>{L"C:\\X\\F.DLL"});
  EXPECT_TRUE(fs.Exists(L"C:\\Y\\G.DLL"));
}

// -------------------------------------------------------------- RestoreDlls

using RestoreTest = World;

// Neither file counts as a backup to restore: README.TXT is not one of the five names, and the
// hidden CD_GIF.DLL is no normal file. No scan has run, so the one window is the restoration's
// own.
TEST_F(RestoreTest, NoBackupsOnlyTheWindow) {
  fs.AddFile(Backup(L"README.TXT"));
  fs.AddFile(Backup(L"CD_GIF.DLL"), kAttrHidden);
  fs.ClearFileLog();
  EXPECT_TRUE(removal::RestoreDlls());
  EXPECT_TRUE(fs.FileLog().empty());
  EXPECT_TRUE(fs.Boxes().empty());
  EXPECT_EQ(fs.ProgressWindows().size(), 1u);
}

TEST_F(RestoreTest, CopiesBackAndKeepsTheBackups) {
  fs.AddFile(Backup(L"CD_CLINT.DLL"), 0, L"clint");
  fs.AddFile(Backup(L"CD_LOAD.EXE"), kAttrReadOnly, L"load");
  // An older file stands where the backup goes; the content check shows that it is overwritten.
  fs.AddFile(Sys(L"CD_LOAD.EXE"), 0, L"stale");
  fs.ClearFileLog();
  EXPECT_TRUE(removal::RestoreDlls());
  EXPECT_EQ(fs.Content(Sys(L"CD_CLINT.DLL")), L"clint");
  EXPECT_EQ(fs.Content(Sys(L"CD_LOAD.EXE")), L"load");
  EXPECT_TRUE(fs.Exists(Backup(L"CD_CLINT.DLL")));
  EXPECT_TRUE(fs.Exists(Backup(L"CD_LOAD.EXE")));
  EXPECT_TRUE(fs.Boxes().empty());
  // Restored files must be visible to the next scan, and the kept backups as well.
  Scan();
  EXPECT_TRUE(view.buttons[7]);
  EXPECT_TRUE(view.buttons[6]);
}

TEST_F(RestoreTest, CanBeRepeatedOverAReadOnlyOrHiddenCopy) {
  // The backup of a read-only file is read-only, and so is what the first
  // restoration brings back; a hidden leftover is not seen by the scan.
  fs.AddFile(Backup(L"CD_LOAD.EXE"), kAttrReadOnly, L"load");
  fs.AddFile(Backup(L"CD_GIF.DLL"), 0, L"gif");
  fs.AddFile(Sys(L"CD_GIF.DLL"), kAttrHidden | kAttrSystem, L"leftover");
  EXPECT_TRUE(removal::RestoreDlls());
  // The second run is the real test: the first has put a read-only CD_LOAD.EXE in place, which
  // must now be overwritten without a message.
  EXPECT_TRUE(removal::RestoreDlls());
  EXPECT_TRUE(fs.Boxes().empty());
  EXPECT_EQ(fs.Content(Sys(L"CD_LOAD.EXE")), L"load");
  EXPECT_EQ(fs.Content(Sys(L"CD_GIF.DLL")), L"gif");
  // Masked, because only the read-only bit matters here; the copy may carry others.
  EXPECT_EQ(fs.Attributes(Sys(L"CD_LOAD.EXE")) & kAttrReadOnly, kAttrReadOnly);
}

// Cancel keeps the remaining backups from being copied, yet the result stays true, so the caller
// goes on as after a full restoration.
TEST_F(RestoreTest, CancelStopsOnlyTheRestoration) {
  fs.AddFile(Backup(L"CD_CLINT.DLL"));
  fs.AddFile(Backup(L"CD_GIF.DLL"));
  fs.AddFile(Sys(L"CD_CLINT.DLL"));
  fs.HoldOpen(Sys(L"CD_CLINT.DLL"));
  fs.QueueAnswers({kIdCancel});
  EXPECT_TRUE(removal::RestoreDlls());
  ASSERT_EQ(fs.Boxes().size(), 1u);
  EXPECT_EQ(fs.Boxes()[0].text,
            L"Die Datei 'CD_CLINT.DLL' konnte nicht wiederhergestellt werden.\rBitte schließen "
            L"Sie alle Programme und versuchen Sie es dann erneut.");
  EXPECT_EQ(fs.Boxes()[0].flags, kStopOkCancel);
  EXPECT_FALSE(fs.Exists(Sys(L"CD_GIF.DLL")));
}

// The error strikes while the first backup is looked for, not while it is copied. It must not pass
// for "no backup there": the user is told, and CD_GIF.DLL is still restored.
TEST_F(RestoreTest, AFailingSearchIsReportedLikeAFailedCopy) {
  fs.AddFile(Backup(L"CD_GIF.DLL"));
  fs.FailPath(Backup(L"CD_CLINT.DLL"), 21);  // device not ready
  EXPECT_TRUE(removal::RestoreDlls());
  ASSERT_EQ(fs.Boxes().size(), 1u);
  EXPECT_NE(fs.Boxes()[0].text.find(L"'CD_CLINT.DLL'"), std::wstring::npos);
  EXPECT_TRUE(fs.Exists(Sys(L"CD_GIF.DLL")));
}

// -------------------------------------------------------- DeleteBannerFiles

using BannerTest = World;

// Each entry carries attributes that hinder deletion, the cache folder included. The test fixes
// the whole order of work: all files first, then the folders, then the cache itself.
TEST_F(BannerTest, FilesThenFoldersDeepestFirstThenTheCache) {
  fs.AddFile(Cache(L"A.GIF"), kAttrReadOnly);
  fs.AddFile(Cache(L"B.GIF"), kAttrHidden | kAttrSystem);
  fs.AddFile(Cache(L"X\\X1.GIF"));
  fs.AddFile(Cache(L"Y\\Y1.GIF"));
  fs.AddFile(Cache(L"Y\\Z\\Z1.GIF"), kAttrReadOnly);
  fs.AddDir(Cache(L"Y\\Z"), kAttrReadOnly | kAttrHidden);
  fs.AddDir(kCache, kAttrReadOnly);
  Scan();
  fs.ClearFileLog();
  // Here 0 can mean "not seen yet", since work must have been logged by then. If the window ran
  // before the work, the value would stay 0 and miss the log's size at the end.
  size_t opsWhenWindowRan = 0;
  fs.onPump = [&] {
    if (!opsWhenWindowRan) opsWhenWindowRan = fs.FileLog().size();
  };
  EXPECT_TRUE(removal::DeleteBannerFiles());
  EXPECT_EQ(Ops(fs, L"delete"),
            (std::vector<std::wstring>{Cache(L"A.GIF"), Cache(L"B.GIF"), Cache(L"Y\\Y1.GIF"),
                                       Cache(L"Y\\Z\\Z1.GIF"), Cache(L"X\\X1.GIF")}));
  // The scan lists the folders as X, Y, Y\Z. Taken from the end, this puts every folder before its
  // parent, which must be empty to be removed. The cache is written out because kCache ends in a
  // backslash and the log line does not.
  EXPECT_EQ(Ops(fs, L"rmdir"), (std::vector<std::wstring>{Cache(L"Y\\Z"), Cache(L"Y"), Cache(L"X"),
                                                          L"C:\\WINDOWS\\SYSTEM\\ADCACHE"}));
  EXPECT_FALSE(fs.Exists(kCache));
  EXPECT_TRUE(fs.Boxes().empty());
  EXPECT_EQ(opsWhenWindowRan, fs.FileLog().size());  // the window comes after the work
}

// A.GIF is the first file in the list. After Cancel not even B.GIF may be tried, no folder is
// removed and no window opens.
TEST_F(BannerTest, CancelInTheFirstMessageEndsBeforeAnyFolder) {
  fs.AddFile(Cache(L"A.GIF"));
  fs.AddFile(Cache(L"B.GIF"));
  fs.AddFile(Cache(L"X\\C.GIF"));
  fs.HoldOpen(Cache(L"A.GIF"));
  Scan();
  const size_t windowsBefore = fs.ProgressWindows().size();
  fs.QueueAnswers({kIdCancel});
  EXPECT_FALSE(removal::DeleteBannerFiles());
  EXPECT_EQ(fs.Boxes().size(), 1u);
  EXPECT_TRUE(fs.Exists(Cache(L"B.GIF")));
  EXPECT_TRUE(Ops(fs, L"rmdir").empty());
  EXPECT_EQ(fs.ProgressWindows().size(), windowsBefore);
}

// Two reasons for a folder to stay: a file that is held open and a file the scan never saw. A
// refused file gets its own message at once, while refused folders are gathered into one at the
// end.
TEST_F(BannerTest, FoldersThatStayAreNamedInOneMessage) {
  fs.AddFile(Cache(L"X\\HELD.GIF"));
  fs.AddFile(Cache(L"Y\\Y1.GIF"));
  fs.AddDir(Cache(L"W"));
  fs.HoldOpen(Cache(L"X\\HELD.GIF"));
  Scan();
  fs.AddFile(Cache(L"W\\NEW.GIF"));  // came after the scan
  EXPECT_TRUE(removal::DeleteBannerFiles());
  ASSERT_EQ(fs.Boxes().size(), 2u);
  EXPECT_EQ(fs.Boxes()[0].text, DeletionMessage(Cache(L"X\\HELD.GIF"), kErrorSharingViolation,
                                                fs.ErrorText(kErrorSharingViolation)));
  // The names stand in the order of the attempts. The list W, X, Y is taken from the end: Y goes,
  // X and W stay, and so does the cache, which still holds them.
  EXPECT_EQ(fs.Boxes()[1].text, L"Folgende Verzeichnisse konnten nicht gelöscht werden:\r" +
                                    Cache(L"X") + L"\r" + Cache(L"W") +
                                    L"\rC:\\WINDOWS\\SYSTEM\\ADCACHE");
  EXPECT_EQ(fs.Boxes()[1].flags, kMbOk | kMbIconStop);
  EXPECT_FALSE(fs.Exists(Cache(L"Y")));
  EXPECT_EQ(fs.ProgressWindows().back().events.size(), 10u);
}

// The link is listed as a folder and must go as one entry. The letter behind it keeps its
// read-only attribute too, which shows that no attributes were cleared through the link.
TEST_F(BannerTest, ALinkInTheCacheIsRemovedAsALink) {
  fs.AddFile(L"C:\\Dokumente\\Brief.doc", kAttrReadOnly);
  fs.AddLink(Cache(L"LINK"), L"C:\\Dokumente");
  fs.AddFile(Cache(L"A.GIF"));
  Scan();
  EXPECT_TRUE(removal::DeleteBannerFiles());
  EXPECT_TRUE(fs.Boxes().empty());
  EXPECT_FALSE(fs.Exists(kCache));
  EXPECT_TRUE(fs.Exists(L"C:\\Dokumente\\Brief.doc"));
  EXPECT_EQ(fs.Attributes(L"C:\\Dokumente\\Brief.doc"), kAttrReadOnly);
}

// The scan's list still holds Y\Y1.GIF, Y\Z and Y\Z\Z1.GIF, and through the link all three paths
// lead to real entries elsewhere. Each path has to be checked again when it is used, not just at
// the scan.
TEST_F(BannerTest, AFolderSwappedForALinkAfterTheScanIsNotGoneThrough) {
  fs.AddFile(Cache(L"A.GIF"));
  fs.AddFile(Cache(L"Y\\Y1.GIF"));
  fs.AddFile(Cache(L"Y\\Z\\Z1.GIF"));
  Scan();
  // Someone replaces Y by a link to a folder with files of the same names.
  fs.AddFile(L"C:\\Dokumente\\Y1.GIF", kAttrHidden, L"precious");
  fs.AddFile(L"C:\\Dokumente\\Z\\Z1.GIF", 0, L"precious");
  fs.Remove(Cache(L"Y"));
  fs.AddLink(Cache(L"Y"), L"C:\\Dokumente");
  EXPECT_TRUE(removal::DeleteBannerFiles());
  EXPECT_EQ(fs.Content(L"C:\\Dokumente\\Y1.GIF"), L"precious");
  EXPECT_EQ(fs.Attributes(L"C:\\Dokumente\\Y1.GIF"), kAttrHidden);
  EXPECT_EQ(fs.Content(L"C:\\Dokumente\\Z\\Z1.GIF"), L"precious");
  EXPECT_TRUE(fs.IsDir(L"C:\\Dokumente\\Z"));
  // No logged operation may name the link's target at all.
  for (const std::wstring& line : fs.FileLog())
    EXPECT_EQ(line.find(L"Dokumente"), std::wstring::npos) << line;
  // Both refused files are told, the link itself is gone, Z is named.
  ASSERT_EQ(fs.Boxes().size(), 3u);
  // 10 is the length of "Die Datei ", so the comparison ends with the path.
  EXPECT_EQ(fs.Boxes()[0].text.substr(0, 10 + Cache(L"Y\\Y1.GIF").size()),
            L"Die Datei " + Cache(L"Y\\Y1.GIF"));
  EXPECT_NE(fs.Boxes()[0].text.find(L"[4395: "), std::wstring::npos);
  EXPECT_EQ(fs.Boxes()[2].text,
            L"Folgende Verzeichnisse konnten nicht gelöscht werden:\r" + Cache(L"Y\\Z"));
  EXPECT_FALSE(fs.Exists(Cache(L"Y")));
  EXPECT_FALSE(fs.Exists(kCache));
}

// The same swap one level higher: now every listed path leads through the link. The only rmdir
// allowed is that of the cache; one for X would have reached into the foreign folder.
TEST_F(BannerTest, TheCacheItselfSwappedForALinkIsOnlyUnlinked) {
  fs.AddFile(Cache(L"A.GIF"));
  fs.AddFile(Cache(L"X\\B.GIF"));
  Scan();
  fs.AddFile(L"C:\\Dokumente\\A.GIF", 0, L"precious");
  fs.AddFile(L"C:\\Dokumente\\X\\B.GIF", 0, L"precious");
  fs.Remove(kCache);
  fs.AddLink(kCache, L"C:\\Dokumente");
  EXPECT_TRUE(removal::DeleteBannerFiles());
  EXPECT_EQ(fs.Content(L"C:\\Dokumente\\A.GIF"), L"precious");
  EXPECT_EQ(fs.Content(L"C:\\Dokumente\\X\\B.GIF"), L"precious");
  EXPECT_FALSE(fs.Exists(kCache));
  EXPECT_EQ(Ops(fs, L"rmdir"), std::vector<std::wstring>{L"C:\\WINDOWS\\SYSTEM\\ADCACHE"});
}

}  // namespace
