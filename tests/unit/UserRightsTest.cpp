// A user who may only read the system folder or the banner cache: the search
// sees what an administrator sees, and a change that needs a right the user
// lacks is refused at the entry it changes, with the program's usual message.
#include "removal/FailureTexts.h"
#include "tests/unit/RemovalFixture.h"

namespace {

using namespace platform;
using namespace testing_world;

// Two suspect files and a cache with a read-only and hidden entry, a
// subfolder and a read-only cache folder.
struct Reader {
  explicit Reader(std::vector<std::wstring> readOnly) {
    Prepare(fakes);
    fakes.files.AddFile(Sys(L"CD_CLINT.DLL"), kAttrReadOnly, L"clint");
    fakes.files.AddFile(Sys(L"CD_GIF.DLL"), 0, L"gif");
    fakes.files.AddFile(Cache(L"A.GIF"), kAttrReadOnly | kAttrHidden);
    fakes.files.AddFile(Cache(L"Sub\\B.GIF"));
    fakes.files.AddDir(Cache(L"Sub"), kAttrHidden);
    fakes.files.AddDir(Cache(L"Leer"));
    fakes.files.AddDir(kCacheFolder, kAttrReadOnly);
    for (const std::wstring& path : readOnly) fakes.files.LetUserOnlyRead(path);
    fakes.files.ClearFileLog();
  }
  ~Reader() { EXPECT_EQ(fakes.files.OpenFileCount(), 0); }

  void Scan() { scan::RunScan(view); }
  std::wstring Denied(const std::wstring& path) {
    return DeletionMessage(path, kErrorAccessDenied, fakes.system.ErrorText(kErrorAccessDenied));
  }

  fake::Fakes fakes;
  RecordingView view;
};

const struct Rights {
  const char* name;
  std::vector<std::wstring> readOnly;
} kReaders[] = {
    {"system folder and cache", {kSysFolder}},
    {"cache only", {kCacheFolder}},
    {"each on its own", {kSysFolder, kCacheFolder}},
};

TEST(UserRights, AReaderGetsTheReportOfAnAdministrator) {
  Reader administrator({});
  administrator.Scan();
  ASSERT_EQ(scan::Catalog().BannerFiles.size(), 3u);  // the empty entry and two files
  const std::wstring report = administrator.view.report;
  const auto found = administrator.view.found;
  const auto files = Paths(scan::Catalog().BannerFiles);
  const auto dirs = Paths(scan::Catalog().BannerDirs);

  for (const Rights& r : kReaders) {
    SCOPED_TRACE(r.name);
    Reader reader(r.readOnly);
    reader.Scan();
    EXPECT_EQ(reader.view.report, report);
    EXPECT_EQ(reader.view.found, found);
    EXPECT_EQ(Paths(scan::Catalog().BannerFiles), files);
    EXPECT_EQ(Paths(scan::Catalog().BannerDirs), dirs);
    EXPECT_TRUE(reader.fakes.files.FileLog().empty());  // the search changes nothing
  }
}

TEST(UserRights, DeactivationWithoutRightsTellsEachFileAndKeepsIt) {
  Reader reader({kSysFolder});
  reader.Scan();
  EXPECT_EQ(removal::DeactivateDlls(), removal::Next::kGoOn);
  const auto& boxes = reader.fakes.desktop.Boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, reader.Denied(Sys(L"CD_CLINT.DLL")));
  EXPECT_EQ(boxes[1].text, reader.Denied(Sys(L"CD_GIF.DLL")));
  for (const auto& box : boxes) EXPECT_EQ(box.kind, fake::BoxKind::kAskToGoOn);
  // Read, backed up, and left as they were.
  EXPECT_EQ(reader.fakes.files.Content(Sys(L"CD_CLINT.DLL")), L"clint");
  EXPECT_EQ(reader.fakes.files.Attributes(Sys(L"CD_CLINT.DLL")), kAttrReadOnly);
  EXPECT_EQ(reader.fakes.files.Content(Backup(L"CD_CLINT.DLL")), L"clint");
  EXPECT_EQ(reader.fakes.files.Content(Sys(L"CD_GIF.DLL")), L"gif");
  EXPECT_TRUE(Ops(reader.fakes.files, L"delete").empty());
  for (const std::wstring& op : Ops(reader.fakes.files, L"attrib"))  // the backups' only
    EXPECT_EQ(op.rfind(kBackup, 0), 0u) << op;
}

TEST(UserRights, BannerDeletionWithoutRightsTellsEveryEntryThatStays) {
  for (const Rights& r : kReaders) {
    SCOPED_TRACE(r.name);
    Reader reader(r.readOnly);
    reader.Scan();
    EXPECT_EQ(removal::DeleteBannerFiles(), removal::Next::kGoOn);
    const auto& boxes = reader.fakes.desktop.Boxes();
    // Every file in its message, then every folder, deepest first, in one.
    std::wstring folders = L"Folgende Verzeichnisse konnten nicht gelöscht werden:";
    const auto& dirs = Paths(scan::Catalog().BannerDirs);
    ASSERT_EQ(dirs.size(), 3u);
    for (size_t k = dirs.size(); k-- > 1;) folders += L"\r" + dirs[k];
    folders += L"\r" + std::wstring(kCacheFolder);
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].text, reader.Denied(Paths(scan::Catalog().BannerFiles)[1]));
    EXPECT_EQ(boxes[1].text, reader.Denied(Paths(scan::Catalog().BannerFiles)[2]));
    EXPECT_EQ(boxes[2].text, folders);
    EXPECT_EQ(boxes[2].kind, fake::BoxKind::kFailure);
    EXPECT_TRUE(reader.fakes.files.FileLog().empty());  // nothing changed, not even attributes
    EXPECT_EQ(reader.fakes.files.Attributes(Cache(L"A.GIF")), kAttrReadOnly | kAttrHidden);
  }
}

// Backed up by an administrator, restored by a user who may only read the
// system folder: each file is told as not restored, and its backup stays.
TEST(UserRights, RestorationWithoutRightsTellsEachFileAndKeepsItsBackup) {
  Reader reader({});
  reader.Scan();
  ASSERT_EQ(removal::DeactivateDlls(), removal::Next::kGoOn);
  ASSERT_TRUE(reader.fakes.desktop.Boxes().empty());
  ASSERT_FALSE(reader.fakes.files.Exists(Sys(L"CD_CLINT.DLL")));
  reader.fakes.files.LetUserOnlyRead(kSysFolder);
  reader.Scan();
  reader.fakes.files.ClearFileLog();

  EXPECT_EQ(removal::RestoreDlls(), removal::Next::kGoOn);
  const auto& boxes = reader.fakes.desktop.Boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, removal::RestoreFailureText(L"CD_CLINT.DLL"));
  EXPECT_EQ(boxes[1].text, removal::RestoreFailureText(L"CD_GIF.DLL"));
  for (const auto& box : boxes) EXPECT_EQ(box.kind, fake::BoxKind::kAskToGoOn);
  EXPECT_FALSE(reader.fakes.files.Exists(Sys(L"CD_CLINT.DLL")));
  EXPECT_FALSE(reader.fakes.files.Exists(Sys(L"CD_GIF.DLL")));
  EXPECT_EQ(reader.fakes.files.Content(Backup(L"CD_CLINT.DLL")), L"clint");
  EXPECT_EQ(reader.fakes.files.Content(Backup(L"CD_GIF.DLL")), L"gif");
  EXPECT_TRUE(Ops(reader.fakes.files, L"delete").empty());  // no backup, no leftover
}

}  // namespace
