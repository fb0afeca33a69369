// Banner cache deletion: files, then folders deepest first, then the cache;
// never outside the cache.
#include "tests/unit/RemovalFixture.h"

namespace {

using namespace platform;
using namespace testing_world;

using BannerTest = World;

TEST_F(BannerTest, FilesThenFoldersDeepestFirstThenTheCache) {
  fakes.files.AddFile(Cache(L"A.GIF"), kAttrReadOnly);
  fakes.files.AddFile(Cache(L"B.GIF"), kAttrHidden | kAttrSystem);
  fakes.files.AddFile(Cache(L"X\\X1.GIF"));
  fakes.files.AddFile(Cache(L"Y\\Y1.GIF"));
  fakes.files.AddFile(Cache(L"Y\\Z\\Z1.GIF"), kAttrReadOnly);
  fakes.files.AddDir(Cache(L"Y\\Z"), kAttrReadOnly | kAttrHidden);
  fakes.files.AddDir(kCache, kAttrReadOnly);
  Scan();
  fakes.files.ClearFileLog();
  size_t opsWhenWindowRan = 0;
  fakes.desktop.onPump = [&] {
    if (!opsWhenWindowRan) opsWhenWindowRan = fakes.files.FileLog().size();
  };
  EXPECT_EQ(removal::DeleteBannerFiles(), removal::Next::kGoOn);
  EXPECT_EQ(Ops(fakes.files, L"delete"),
            (std::vector<std::wstring>{Cache(L"A.GIF"), Cache(L"B.GIF"), Cache(L"Y\\Y1.GIF"),
                                       Cache(L"Y\\Z\\Z1.GIF"), Cache(L"X\\X1.GIF")}));
  EXPECT_EQ(Ops(fakes.files, L"rmdir"),
            (std::vector<std::wstring>{Cache(L"Y\\Z"), Cache(L"Y"), Cache(L"X"),
                                       L"C:\\WINDOWS\\SYSTEM\\ADCACHE"}));
  EXPECT_FALSE(fakes.files.Exists(kCache));
  EXPECT_TRUE(fakes.desktop.Boxes().empty());
  EXPECT_EQ(opsWhenWindowRan, fakes.files.FileLog().size());  // the window comes after the work
}

TEST_F(BannerTest, CancelInTheFirstMessageEndsBeforeAnyFolder) {
  fakes.files.AddFile(Cache(L"A.GIF"));
  fakes.files.AddFile(Cache(L"B.GIF"));
  fakes.files.AddFile(Cache(L"X\\C.GIF"));
  fakes.files.HoldOpen(Cache(L"A.GIF"));
  Scan();
  const size_t windowsBefore = fakes.desktop.ProgressWindows().size();
  fakes.desktop.QueueAnswers({false});
  EXPECT_EQ(removal::DeleteBannerFiles(), removal::Next::kEndProgram);
  EXPECT_EQ(fakes.desktop.Boxes().size(), 1u);
  EXPECT_TRUE(fakes.files.Exists(Cache(L"B.GIF")));
  EXPECT_TRUE(Ops(fakes.files, L"rmdir").empty());
  EXPECT_EQ(fakes.desktop.ProgressWindows().size(), windowsBefore);
}

TEST_F(BannerTest, FoldersThatStayAreNamedInOneMessage) {
  fakes.files.AddFile(Cache(L"X\\HELD.GIF"));
  fakes.files.AddFile(Cache(L"Y\\Y1.GIF"));
  fakes.files.AddDir(Cache(L"W"));
  fakes.files.HoldOpen(Cache(L"X\\HELD.GIF"));
  Scan();
  fakes.files.AddFile(Cache(L"W\\NEW.GIF"));  // came after the scan
  EXPECT_EQ(removal::DeleteBannerFiles(), removal::Next::kGoOn);
  ASSERT_EQ(fakes.desktop.Boxes().size(), 2u);
  EXPECT_EQ(fakes.desktop.Boxes()[0].text,
            DeletionMessage(Cache(L"X\\HELD.GIF"), kErrorSharingViolation,
                            fakes.system.ErrorText(kErrorSharingViolation)));
  EXPECT_EQ(fakes.desktop.Boxes()[1].text,
            L"Folgende Verzeichnisse konnten nicht gelöscht werden:\r" + Cache(L"X") + L"\r" +
                Cache(L"W") + L"\rC:\\WINDOWS\\SYSTEM\\ADCACHE");
  EXPECT_EQ(fakes.desktop.Boxes()[1].kind, fake::BoxKind::kFailure);
  EXPECT_FALSE(fakes.files.Exists(Cache(L"Y")));
  EXPECT_EQ(fakes.desktop.ProgressWindows().back().events.size(), 10u);
}

TEST_F(BannerTest, ALinkInTheCacheIsRemovedAsALink) {
  fakes.files.AddFile(L"C:\\Dokumente\\Brief.doc", kAttrReadOnly);
  fakes.files.AddLink(Cache(L"LINK"), L"C:\\Dokumente");
  fakes.files.AddFile(Cache(L"A.GIF"));
  Scan();
  EXPECT_EQ(removal::DeleteBannerFiles(), removal::Next::kGoOn);
  EXPECT_TRUE(fakes.desktop.Boxes().empty());
  EXPECT_FALSE(fakes.files.Exists(kCache));
  EXPECT_TRUE(fakes.files.Exists(L"C:\\Dokumente\\Brief.doc"));
  EXPECT_EQ(fakes.files.Attributes(L"C:\\Dokumente\\Brief.doc"), kAttrReadOnly);
}

TEST_F(BannerTest, AFolderSwappedForALinkAfterTheScanIsNotGoneThrough) {
  fakes.files.AddFile(Cache(L"A.GIF"));
  fakes.files.AddFile(Cache(L"Y\\Y1.GIF"));
  fakes.files.AddFile(Cache(L"Y\\Z\\Z1.GIF"));
  Scan();
  // Someone replaces Y by a link to a folder with files of the same names.
  fakes.files.AddFile(L"C:\\Dokumente\\Y1.GIF", kAttrHidden, L"precious");
  fakes.files.AddFile(L"C:\\Dokumente\\Z\\Z1.GIF", 0, L"precious");
  fakes.files.Remove(Cache(L"Y"));
  fakes.files.AddLink(Cache(L"Y"), L"C:\\Dokumente");
  EXPECT_EQ(removal::DeleteBannerFiles(), removal::Next::kGoOn);
  EXPECT_EQ(fakes.files.Content(L"C:\\Dokumente\\Y1.GIF"), L"precious");
  EXPECT_EQ(fakes.files.Attributes(L"C:\\Dokumente\\Y1.GIF"), kAttrHidden);
  EXPECT_EQ(fakes.files.Content(L"C:\\Dokumente\\Z\\Z1.GIF"), L"precious");
  EXPECT_TRUE(fakes.files.IsDir(L"C:\\Dokumente\\Z"));
  for (const std::wstring& line : fakes.files.FileLog())
    EXPECT_EQ(line.find(L"Dokumente"), std::wstring::npos) << line;
  // Both refused files are told, the link itself is gone, Z is named.
  ASSERT_EQ(fakes.desktop.Boxes().size(), 3u);
  EXPECT_EQ(fakes.desktop.Boxes()[0].text.substr(0, 10 + Cache(L"Y\\Y1.GIF").size()),
            L"Die Datei " + Cache(L"Y\\Y1.GIF"));
  EXPECT_NE(fakes.desktop.Boxes()[0].text.find(L"[4395: "), std::wstring::npos);
  EXPECT_EQ(fakes.desktop.Boxes()[2].text,
            L"Folgende Verzeichnisse konnten nicht gelöscht werden:\r" + Cache(L"Y\\Z"));
  EXPECT_FALSE(fakes.files.Exists(Cache(L"Y")));
  EXPECT_FALSE(fakes.files.Exists(kCache));
}

TEST_F(BannerTest, TheCacheItselfSwappedForALinkIsOnlyUnlinked) {
  fakes.files.AddFile(Cache(L"A.GIF"));
  fakes.files.AddFile(Cache(L"X\\B.GIF"));
  Scan();
  fakes.files.AddFile(L"C:\\Dokumente\\A.GIF", 0, L"precious");
  fakes.files.AddFile(L"C:\\Dokumente\\X\\B.GIF", 0, L"precious");
  fakes.files.Remove(kCache);
  fakes.files.AddLink(kCache, L"C:\\Dokumente");
  EXPECT_EQ(removal::DeleteBannerFiles(), removal::Next::kGoOn);
  EXPECT_EQ(fakes.files.Content(L"C:\\Dokumente\\A.GIF"), L"precious");
  EXPECT_EQ(fakes.files.Content(L"C:\\Dokumente\\X\\B.GIF"), L"precious");
  EXPECT_FALSE(fakes.files.Exists(kCache));
  EXPECT_EQ(Ops(fakes.files, L"rmdir"), std::vector<std::wstring>{L"C:\\WINDOWS\\SYSTEM\\ADCACHE"});
}

}  // namespace
