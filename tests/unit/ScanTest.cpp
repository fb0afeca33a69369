// The scan: findings, found flags, button states and the report text.
#include "progress/ProgressScript.h"
#include "scan/Scan.h"
#include "tests/unit/ScanFixture.h"

namespace {

using namespace platform;
using namespace testing_world;
using scan::Catalog;

using ScanTest = World;

// The rule under each section heading, as a whole report line: the tests compare complete lines,
// so fifty hyphens exactly.
const std::wstring kHyphens(50, L'-');

// The fixture plants the program's folders and an empty Run key, but no cache folder and no backup
// folder, so a missing folder must read as nothing found. The last expected entry is empty because
// the report closes with a blank line; ReportLines cuts at CR LF and itself checks that nothing
// follows the last one.
TEST_F(ScanTest, CleanSystem) {
  Scan();
  EXPECT_EQ(ReportLines(), (std::vector<std::wstring>{
                               L"Untersuchung vom 12.03.2002 um 14:03:22",
                               L"",
                               L"Suche nach suspekten DLLs:",
                               kHyphens,
                               L"Keine verdächtigen DLLs gefunden.",
                               L"",
                               L"Suche in der Registrierung:",
                               kHyphens,
                               L"Keine suspekten Einträge gefunden.",
                               L"",
                               L"Suche nach Banner-Cache:",
                               kHyphens,
                               L"Keine relevanten Dateien gefunden",
                               L"",
                           }));
  // Comparing the whole map also checks that the scan reports the findings that are absent: a
  // ShowFinding call left out would leave its key out of the map, and the comparison would fail
  // although nothing was found.
  EXPECT_EQ(view.found, (std::map<scan::Finding, bool>{{scan::Finding::kRegistryEntries, false},
                                                       {scan::Finding::kBannerFiles, false},
                                                       {scan::Finding::kSuspectFiles, false},
                                                       {scan::Finding::kBackups, false}}));
  EXPECT_EQ(view.reports, 1);
}

// One layout with findings in all three sections, so the blank lines between them are fixed too. A
// found file takes two lines and a blank one, and the file section then adds a blank line of its
// own, hence two in a row after CD_LOAD.EXE. The registry and banner sections close with one.
TEST_F(ScanTest, WorkedExampleLineByLine) {
  fakes.files.AddFile(Sys(L"CD_CLINT.DLL"));
  fakes.files.AddFile(Sys(L"CD_LOAD.EXE"));
  fakes.registry.AddKey(kHkeyCurrentUser, L"Software\\Cydoor");
  fakes.registry.SetValue(kHkeyLocalMachine, kRun, L"Cydoor");
  fakes.files.AddFile(Cache(L"BANNER1.GIF"));
  Scan();
  EXPECT_EQ(
      ReportLines(),
      (std::vector<std::wstring>{
          L"Untersuchung vom 12.03.2002 um 14:03:22",
          L"",
          L"Suche nach suspekten DLLs:",
          kHyphens,
          L"[1] Die DLL CD_CLINT.DLL wurde entdeckt.",
          L"Position: C:\\WINDOWS\\SYSTEM\\CD_CLINT.DLL",
          L"",
          L"[2] Die DLL CD_LOAD.EXE wurde entdeckt.",
          L"Position: C:\\WINDOWS\\SYSTEM\\CD_LOAD.EXE",
          L"",
          L"",
          L"Suche in der Registrierung:",
          kHyphens,
          L"Folgende Einträge wurden gefunden:",
          L"[1] HKEY_CURRENT_USER\\Software\\Cydoor",
          L"[2] HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\\Cydoor",
          L"",
          L"Suche nach Banner-Cache:",
          kHyphens,
          L"Folgende Dateien wurden gefunden:",
          L"[1] C:\\WINDOWS\\SYSTEM\\ADCACHE\\BANNER1.GIF",
          L"",
      }));
  EXPECT_EQ(view.found, (std::map<scan::Finding, bool>{{scan::Finding::kRegistryEntries, true},
                                                       {scan::Finding::kBannerFiles, true},
                                                       {scan::Finding::kSuspectFiles, true},
                                                       {scan::Finding::kBackups, false}}));
  // The file flags count from 0 in catalogue order, so CD_CLINT.DLL is 0 and CD_LOAD.EXE is 4. The
  // registry records are addressed from 1. The report numbers only what was found: record 3
  // appears there as [2], because record 2 is absent.
  EXPECT_EQ(Catalog().SuspectFileFound, (std::vector<bool>{true, false, false, false, true}));
  EXPECT_TRUE(Catalog().RegistryTargets[1].Found);
  EXPECT_FALSE(Catalog().RegistryTargets[2].Found);
  EXPECT_TRUE(Catalog().RegistryTargets[3].Found);
}

TEST_F(ScanTest, RunsThreeWaitingWindowsWithTheirScripts) {
  Scan();
  // An assertion, not an expectation, since the loop below indexes three windows.
  ASSERT_EQ(fakes.desktop.ProgressWindows().size(), 3u);
  const wchar_t* scripts[] = {L"10,100,20,600,66,500,90,1200,100,500",
                              L"15,100,20,600,66,400,100,100", L"50,200,55,600,66,800,100,200"};
  for (int i = 0; i < 3; ++i) {
    // A second set of fakes takes the script run directly, and its single window gives the events
    // to compare with. The scan has to be over by then, so that its three windows stay untouched
    // in the fixture's own desktop.
    fake::Fakes reference;
    progress::RunProgressScript(scripts[i]);
    EXPECT_EQ(fakes.desktop.ProgressWindows()[i].events,
              reference.desktop.ProgressWindows()[0].events);
    EXPECT_TRUE(fakes.desktop.ProgressWindows()[i].closed);
  }
}

// The same path is planted again with other attributes and scanned each time. The hidden and
// system cases come after ones that were reported, so they also show that a flag set by an earlier
// scan is cleared. The file is second in the catalogue but the only one found, hence [1].
TEST_F(ScanTest, OnlyNormalSuspectFilesCount) {
  struct Case {
    uint32_t attributes;
    bool reported;
  } cases[] = {{0, true},
               {kAttrReadOnly, true},
               {kAttrArchive | kAttrReadOnly, true},
               {kAttrHidden, false},
               {kAttrSystem, false}};
  for (const Case& c : cases) {
    fakes.files.AddFile(Sys(L"CD_GIF.DLL"), c.attributes);
    Scan();
    EXPECT_EQ(Catalog().SuspectFileFound[1], c.reported) << c.attributes;
    EXPECT_EQ(view.found[scan::Finding::kSuspectFiles], c.reported);
    EXPECT_EQ(view.report.find(L"[1] Die DLL CD_GIF.DLL wurde entdeckt.") != std::wstring::npos,
              c.reported);
  }
}

// Planted in reverse and one of them in lower case, to show that order and spelling in the report
// come from the catalogue and not from the disk.
TEST_F(ScanTest, AllFiveNumberedInCatalogueOrder) {
  for (const wchar_t* name :
       {L"cd_load.exe", L"CD_SWF.DLL", L"CD_HTM.DLL", L"CD_GIF.DLL", L"CD_CLINT.DLL"})
    fakes.files.AddFile(Sys(name));
  Scan();
  const auto lines = ReportLines();
  EXPECT_EQ(lines[4], L"[1] Die DLL CD_CLINT.DLL wurde entdeckt.");
  // Four lines come before the first finding (date, blank, heading, hyphens) and each finding
  // takes three, so the fifth begins at 4 + 4 * 3 = 16.
  EXPECT_EQ(lines[16], L"[5] Die DLL CD_LOAD.EXE wurde entdeckt.");
  EXPECT_EQ(lines[17], L"Position: C:\\WINDOWS\\SYSTEM\\CD_LOAD.EXE");
}

TEST_F(ScanTest, RegistryFindings) {
  // Only record 3: numbered 1.
  fakes.registry.SetValue(kHkeyLocalMachine, kRun, L"cydoor", 4);
  // The value is planted as "cydoor" and still found, as names in the registry are compared
  // without regard to case; the report line shows the catalogue's spelling. With no suspect files
  // the first section is one line long, which puts the registry result at index 8.
  Scan();
  auto lines = ReportLines();
  EXPECT_EQ(lines[8], L"Folgende Einträge wurden gefunden:");
  EXPECT_EQ(lines[9],
            L"[1] HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\\Cydoor");
  EXPECT_EQ(lines[10], L"");
  EXPECT_TRUE(view.found[scan::Finding::kRegistryEntries]);
}

TEST_F(ScanTest, EmptyKeyCountsAndOtherValuesDoNot) {
  fakes.registry.AddKey(kHkeyCurrentUser, L"Software\\Cydoor Services");
  fakes.registry.SetValue(kHkeyLocalMachine, kRun, L"Other");
  // A key named Cydoor below Run is no value of that name in Run, so record 3 must stay unfound.
  fakes.registry.AddKey(kHkeyLocalMachine, std::wstring(kRun) + L"\\Cydoor");
  Scan();
  EXPECT_FALSE(Catalog().RegistryTargets[1].Found);
  EXPECT_TRUE(Catalog().RegistryTargets[2].Found);
  EXPECT_FALSE(Catalog().RegistryTargets[3].Found);
  // The blank line straight after [1] shows that no second entry follows.
  EXPECT_NE(view.report.find(L"[1] HKEY_CURRENT_USER\\Software\\Cydoor Services\r\n\r\n"),
            std::wstring::npos);
}

// The search may ask for no more than read access: a key that refuses writing would otherwise be
// missed. For a key that refuses reading the flag is the same as for a missing one; the unattended
// run tells the two apart by its exit code.
TEST_F(ScanTest, UnreadableKeyCountsAsAbsentReadOnlyKeyAsPresent) {
  fakes.registry.MakeKeyUnreadable(kHkeyCurrentUser, L"Software\\Cydoor");
  fakes.registry.MakeKeyUnwritable(kHkeyCurrentUser, L"Software\\Cydoor Services");
  Scan();
  EXPECT_FALSE(Catalog().RegistryTargets[1].Found);
  EXPECT_TRUE(Catalog().RegistryTargets[2].Found);
}

TEST_F(ScanTest, BannerCacheListsInTheOrderOfTheSearch) {
  fakes.files.AddFile(Cache(L"A.GIF"));
  fakes.files.AddFile(Cache(L"B.GIF"));
  fakes.files.AddFile(Cache(L"X\\X1.GIF"));
  fakes.files.AddFile(Cache(L"Y\\Y1.GIF"));
  fakes.files.AddFile(Cache(L"Y\\Z\\Z1.GIF"));
  Scan();
  const std::wstring c = kCache;
  // A folder is listed whole before any subfolder is entered, and the last subfolder goes first:
  // the cache gives A and B, then Y, then Z below it, and X at the end.
  EXPECT_EQ(Paths(Catalog().BannerFiles),
            (std::vector<std::wstring>{L"", c + L"A.GIF", c + L"B.GIF", c + L"Y\\Y1.GIF",
                                       c + L"Y\\Z\\Z1.GIF", c + L"X\\X1.GIF"}));
  // Folders are entered in the list when their parent is listed, not when they are searched, so X
  // stands before Y here although its files come last. Entry 0 is the empty one.
  EXPECT_EQ(Paths(Catalog().BannerDirs),
            (std::vector<std::wstring>{L"", c + L"X", c + L"Y", c + L"Y\\Z"}));
  const auto lines = ReportLines();
  // The last line is the blank one that closes the section, so the last banner stands one before
  // it.
  EXPECT_EQ(lines[lines.size() - 2], L"[5] " + c + L"X\\X1.GIF");
  EXPECT_TRUE(view.found[scan::Finding::kBannerFiles]);
  // One round of pending messages per folder searched: the cache, X, Y, Z.
  EXPECT_EQ(fakes.desktop.PumpCount(), 4);
}

TEST_F(ScanTest, ListingOrderDecidesTheOrderOfTheLists) {
  fakes.files.AddFile(Cache(L"A\\1.GIF"));
  fakes.files.AddFile(Cache(L"B\\2.GIF"));
  fakes.files.AddFile(Cache(L"C.GIF"));
  // With A listed last, A is searched before B: the files run 1.GIF, 2.GIF while the folder list
  // keeps B before A.
  fakes.files.SetListingOrder(kCache, {L"C.GIF", L"B", L"A"});
  Scan();
  const std::wstring c = kCache;
  EXPECT_EQ(Paths(Catalog().BannerFiles),
            (std::vector<std::wstring>{L"", c + L"C.GIF", c + L"A\\1.GIF", c + L"B\\2.GIF"}));
  EXPECT_EQ(Paths(Catalog().BannerDirs), (std::vector<std::wstring>{L"", c + L"B", c + L"A"}));
}

TEST_F(ScanTest, AnUnevenTreeIsListedFolderByFolderLastSubfolderFirst) {
  PlantIrregularCache(fakes.files);
  Scan();
  EXPECT_EQ(Paths(Catalog().BannerFiles), BelowCache(kIrregularFiles));
  EXPECT_EQ(Paths(Catalog().BannerDirs), BelowCache(kIrregularDirs));
  // Ten folders are in the list; the link is not searched and the cache itself is, which makes ten
  // rounds again.
  EXPECT_EQ(fakes.desktop.PumpCount(), kIrregularFoldersSearched);
  EXPECT_EQ(fakes.files.OpenFileCount(), 0);
}

TEST_F(ScanTest, OnlyEmptyFoldersHiddenAndDotNames) {
  fakes.files.AddDir(Cache(L"EMPTY1"));
  fakes.files.AddDir(Cache(L"EMPTY2\\INNER"), kAttrHidden);
  fakes.files.AddFile(Cache(L".hidden.gif"));
  fakes.files.AddDir(Cache(L".dotdir"));
  fakes.files.AddFile(Cache(L".dotdir2\\inside.gif"));
  Scan();
  const std::wstring c = kCache;
  EXPECT_EQ(Paths(Catalog().BannerFiles), std::vector<std::wstring>{L""});
  EXPECT_EQ(Paths(Catalog().BannerDirs),
            (std::vector<std::wstring>{L"", c + L"EMPTY1", c + L"EMPTY2", c + L"EMPTY2\\INNER"}));
  EXPECT_NE(view.report.find(L"Keine relevanten Dateien gefunden\r\n\r\n"), std::wstring::npos);
  EXPECT_FALSE(view.found[scan::Finding::kBannerFiles]);
}

TEST_F(ScanTest, HiddenSystemAndReadOnlyBannerFilesAreListed) {
  fakes.files.AddFile(Cache(L"H.GIF"), kAttrHidden);
  fakes.files.AddFile(Cache(L"R.GIF"), kAttrReadOnly);
  fakes.files.AddFile(Cache(L"S.GIF"), kAttrSystem | kAttrHidden);
  Scan();
  // The empty entry 0 and the three files. Unlike suspect files, banners count whatever their
  // attributes.
  EXPECT_EQ(Catalog().BannerFiles.size(), 4u);
}

TEST_F(ScanTest, AFolderLinkInTheCacheIsListedButNotEntered) {
  fakes.files.AddFile(L"C:\\Dokumente\\Brief.doc");
  fakes.files.AddDir(L"C:\\Dokumente\\Sub");
  fakes.files.AddLink(Cache(L"LINK"), L"C:\\Dokumente");
  fakes.files.AddFile(Cache(L"A.GIF"));
  Scan();
  const std::wstring c = kCache;
  EXPECT_EQ(Paths(Catalog().BannerFiles), (std::vector<std::wstring>{L"", c + L"A.GIF"}));
  EXPECT_EQ(Paths(Catalog().BannerDirs), (std::vector<std::wstring>{L"", c + L"LINK"}));
  // One round, for the cache alone. Had the link been followed, the user's document would stand in
  // the list of banners and a second round would have been counted.
  EXPECT_EQ(fakes.desktop.PumpCount(), 1);
}

TEST_F(ScanTest, EntriesVanishingDuringTheSearchDoNotStopIt) {
  fakes.files.AddFile(Cache(L"A\\1.GIF"));
  fakes.files.AddFile(Cache(L"B\\2.GIF"));
  // Right after the cache is listed, before its folders are searched.
  fakes.desktop.onPump = [&] {
    // Three entries are the empty one, A and B, so the cache has been listed by then. B is
    // searched first as the last listed; A is gone when its turn comes, but keeps its place in the
    // folder list.
    if (Catalog().BannerDirs.size() == 3) fakes.files.Remove(Cache(L"A"));
  };
  Scan();
  EXPECT_EQ(view.reports, 1);
  EXPECT_EQ(Catalog().BannerDirs.size(), 3u);
  EXPECT_EQ(Paths(Catalog().BannerFiles), (std::vector<std::wstring>{L"", Cache(L"B\\2.GIF")}));
}

TEST_F(ScanTest, RestoreButtonFollowsNormalFilesInTheBackupFolder) {
  Scan();
  EXPECT_FALSE(view.found[scan::Finding::kBackups]);
  // Neither a hidden file nor a subfolder is something to restore. The read-only file added later
  // counts under any name, as the folder is not matched against the five names.
  fakes.files.AddFile(Backup(L"secret"), kAttrHidden);
  fakes.files.AddDir(Backup(L"SUBDIR"));
  Scan();
  EXPECT_FALSE(view.found[scan::Finding::kBackups]);
  fakes.files.AddFile(Backup(L"whatever.txt"), kAttrReadOnly);
  Scan();
  EXPECT_TRUE(view.found[scan::Finding::kBackups]);
}

TEST_F(ScanTest, EveryScanRewritesFlagsAndTheDateLine) {
  fakes.files.AddFile(Sys(L"CD_HTM.DLL"));
  fakes.registry.AddKey(kHkeyCurrentUser, L"Software\\Cydoor");
  fakes.files.AddFile(Cache(L"A.GIF"));
  Scan();
  EXPECT_TRUE(Catalog().SuspectFileFound[2]);
  fakes.files.Remove(Sys(L"CD_HTM.DLL"));
  fakes.files.Remove(Cache(L"A.GIF"));
  fakes.system.SetNow({2002, 3, 12, 14, 5, 0});
  fakes.registry.RemoveKey(kHkeyCurrentUser, L"Software\\Cydoor");
  Scan();
  // The catalogue outlives a scan, so flags and lists left from the first would show here if the
  // second did not reset them. A banner list of size 1 holds only the empty entry.
  EXPECT_EQ(Catalog().SuspectFileFound, std::vector<bool>(5, false));
  EXPECT_FALSE(Catalog().RegistryTargets[1].Found);
  EXPECT_EQ(Catalog().BannerFiles.size(), 1u);
  EXPECT_EQ(ReportLines()[0], L"Untersuchung vom 12.03.2002 um 14:05:00");
  EXPECT_EQ(view.found, (std::map<scan::Finding, bool>{{scan::Finding::kRegistryEntries, false},
                                                       {scan::Finding::kBannerFiles, false},
                                                       {scan::Finding::kSuspectFiles, false},
                                                       {scan::Finding::kBackups, false}}));
}

TEST_F(ScanTest, ButtonsThreeAndFiveAreOffWhileTheScanRuns) {
  fakes.registry.AddKey(kHkeyCurrentUser, L"Software\\Cydoor");
  fakes.files.AddFile(Cache(L"A.GIF"));
  Scan();
  // Both must be on before the second scan, or finding them off during it would prove nothing.
  ASSERT_TRUE(view.found[scan::Finding::kRegistryEntries] &&
              view.found[scan::Finding::kBannerFiles]);
  std::vector<std::pair<bool, bool>> seen;
  // The view can only be looked at in the middle of a scan from a round of pending messages. The
  // planted banner makes sure there is a cache folder to search and so such a round.
  fakes.desktop.onPump = [&] {
    seen.emplace_back(view.found[scan::Finding::kRegistryEntries],
                      view.found[scan::Finding::kBannerFiles]);
  };
  Scan();
  // Guards front(), which may not be called on an empty vector.
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front(), std::make_pair(false, false));
  EXPECT_EQ(view.reports, 2);
}

}  // namespace
