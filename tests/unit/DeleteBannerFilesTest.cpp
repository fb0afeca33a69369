// Banner cache deletion: files, then folders deepest first, then the cache;
// never outside the cache.
#include <pthread.h>

#include <functional>

#include "tests/unit/RemovalFixture.h"

namespace {

using namespace platform;
using namespace testing_world;

using BannerTest = RemovalWorld;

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
  bool cacheAtWindow = true;
  int handlesAtWindow = -1;
  fakes.desktop.onPump = [&] {
    if (opsWhenWindowRan) return;
    opsWhenWindowRan = fakes.files.FileLog().size();
    cacheAtWindow = fakes.files.Exists(kCache);
    handlesAtWindow = fakes.files.OpenFileCount();
  };
  EXPECT_EQ(removal::DeleteBannerFiles(), removal::Next::kGoOn);
  EXPECT_EQ(Ops(fakes.files, L"delete"),
            (std::vector<std::wstring>{Cache(L"A.GIF"), Cache(L"B.GIF"), Cache(L"Y\\Y1.GIF"),
                                       Cache(L"Y\\Z\\Z1.GIF"), Cache(L"X\\X1.GIF")}));
  EXPECT_EQ(Ops(fakes.files, L"rmdir"),
            (std::vector<std::wstring>{Cache(L"Y\\Z"), Cache(L"Y"), Cache(L"X"), kCacheFolder}));
  EXPECT_FALSE(fakes.files.Exists(kCache));
  EXPECT_TRUE(fakes.desktop.Boxes().empty());
  EXPECT_EQ(opsWhenWindowRan, fakes.files.FileLog().size());  // the window comes after the work
  // Every deleted entry is gone when the window shows: no handle keeps one.
  EXPECT_FALSE(cacheAtWindow);
  EXPECT_EQ(handlesAtWindow, 0);
}

// Files in the order of the search; folders from the last listed to the
// first, each after everything inside it; attributes cleared from the cache
// down, a link's left alone.
TEST_F(BannerTest, AnUnevenTreeGoesInTheOrderOfTheLists) {
  PlantIrregularCache(fakes.files);
  Scan();
  fakes.files.Remove(Cache(L".dot"));  // not listed, so it would keep the cache
  fakes.files.ClearFileLog();
  EXPECT_EQ(removal::DeleteBannerFiles(), removal::Next::kGoOn);
  const std::vector<std::wstring> files = BelowCache(kIrregularFiles);
  const std::vector<std::wstring> dirs = BelowCache(kIrregularDirs);
  EXPECT_EQ(Ops(fakes.files, L"delete"), std::vector<std::wstring>(files.begin() + 1, files.end()));
  std::vector<std::wstring> removed(dirs.rbegin(), dirs.rend() - 1);
  removed.push_back(kCacheFolder);
  EXPECT_EQ(Ops(fakes.files, L"rmdir"), removed);
  std::vector<std::wstring> cleared{L"C:\\WINDOWS\\SYSTEM\\ADCACHE 0x80"};
  for (size_t k = 1; k < dirs.size(); ++k)
    if (dirs[k] != Cache(L"L")) cleared.push_back(dirs[k] + L" 0x80");
  EXPECT_EQ(Ops(fakes.files, L"attrib"), cleared);
  EXPECT_TRUE(fakes.desktop.Boxes().empty());
  EXPECT_FALSE(fakes.files.Exists(kCache));
  EXPECT_TRUE(fakes.files.Exists(L"C:\\Dokumente\\Brief.doc"));
  EXPECT_EQ(fakes.files.OpenFileCount(), 0);
}

// A file held open by another program: Cancel in its message ends before
// any folder; OK goes on, and the folders that stay are named in one message
// before the waiting window.
struct HeldCase {
  const char* name;
  HeldLayout layout;  // names below the cache
  removal::Next next;
  std::vector<std::wstring> folderMessage;  // the folders named, none: no message
  std::vector<std::wstring> removedDirs;    // in order
  std::vector<std::wstring> staying;
  std::vector<std::wstring> gone;
};

class BannerHeldTest : public RemovalWorld, public testing::WithParamInterface<HeldCase> {};

TEST_P(BannerHeldTest, TheHeldFileIsToldAndStays) {
  const HeldCase& c = GetParam();
  HeldLayout layout = c.layout;
  for (auto* paths : {&layout.files, &layout.dirs, &layout.addedAfterScan})
    for (std::wstring& path : *paths) path = Cache(path);
  layout.held = Cache(layout.held);
  PlantAndScan(layout);
  const size_t windowsBefore = fakes.desktop.ProgressWindows().size();
  EXPECT_EQ(removal::DeleteBannerFiles(), c.next);
  const size_t boxes = c.folderMessage.empty() ? 1 : 2;
  ASSERT_EQ(fakes.desktop.Boxes().size(), boxes);
  EXPECT_EQ(fakes.desktop.Boxes()[0].text, HeldMessage(layout.held));
  if (!c.folderMessage.empty()) {
    std::wstring text = L"Folgende Verzeichnisse konnten nicht gelöscht werden:";
    for (const std::wstring& dir : c.folderMessage) text += L"\r" + dir;
    EXPECT_EQ(fakes.desktop.Boxes()[1].text, text);
    EXPECT_EQ(fakes.desktop.Boxes()[1].kind, fake::BoxKind::kFailure);
  }
  EXPECT_EQ(Ops(fakes.files, L"rmdir"), c.removedDirs);
  for (const std::wstring& path : c.staying) EXPECT_TRUE(fakes.files.Exists(path)) << path;
  for (const std::wstring& path : c.gone) EXPECT_FALSE(fakes.files.Exists(path)) << path;
  if (c.next == removal::Next::kEndProgram) {
    EXPECT_EQ(fakes.desktop.ProgressWindows().size(), windowsBefore);
  } else {
    ASSERT_EQ(fakes.desktop.ProgressWindows().size(), windowsBefore + 1);
    EXPECT_EQ(fakes.desktop.ProgressWindows().back().events.size(), 10u);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, BannerHeldTest,
    testing::Values(HeldCase{"CancelEndsBeforeAnyFolder",
                             {{L"A.GIF", L"B.GIF", L"X\\C.GIF"}, {}, L"A.GIF", {}, false},
                             removal::Next::kEndProgram,
                             {},
                             {},
                             {Cache(L"B.GIF")},
                             {}},
                    HeldCase{"OkNamesTheFoldersThatStayInOneMessage",
                             {{L"X\\HELD.GIF", L"Y\\Y1.GIF"},
                              {L"W"},
                              L"X\\HELD.GIF",
                              {L"W\\NEW.GIF"},  // came after the scan
                              true},
                             removal::Next::kGoOn,
                             {Cache(L"X"), Cache(L"W"), kCacheFolder},
                             {Cache(L"Y")},
                             {Cache(L"X\\HELD.GIF")},
                             {Cache(L"Y")}}),
    [](const testing::TestParamInfo<HeldCase>& info) { return info.param.name; });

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
  EXPECT_EQ(Ops(fakes.files, L"rmdir"), std::vector<std::wstring>{kCacheFolder});
}

// A tree deeper than any stack could take as one call per level: each
// walk keeps its own list of what is left to visit. A chain of folders, and
// a comb whose every level leaves a folder waiting until the levels below
// it are done.
struct DeepCase {
  const char* name;
  int levels;
  bool waiting;  // an empty folder "a" beside each "d", listed before it
};

class DeepBannerTest : public RemovalWorld, public testing::WithParamInterface<DeepCase> {
 protected:
  // Runs body on a thread of its own with a stack of `bytes`, a quarter of
  // the program's own: far less than one call per level would need.
  static void OnStackOf(size_t bytes, const std::function<void()>& body) {
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, bytes);
    pthread_t thread;
    auto run = [](void* arg) -> void* {
      (*static_cast<const std::function<void()>*>(arg))();
      return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attributes, run, const_cast<std::function<void()>*>(&body)),
              0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
  }
};

TEST_P(DeepBannerTest, IsSearchedAndDeletedWhole) {
  const DeepCase& c = GetParam();
  // The folders in the order of the search: at every level "a", then "d",
  // whose inside comes next.
  std::vector<std::wstring> dirs{L""};
  std::wstring level = kCache;
  fakes.files.AddFile(level + L"top.gif");
  for (int k = 0; k < c.levels; ++k) {
    if (c.waiting) dirs.push_back(level + L"a");
    dirs.push_back(level + L"d");
    level += L"d\\";
  }
  fakes.files.AddFile(level + L"bottom.gif");  // with the chain of folders on its way
  if (c.waiting)
    for (size_t k = 1; k < dirs.size(); k += 2) fakes.files.AddDir(dirs[k]);

  OnStackOf(512 * 1024, [&] {
    Scan();
    EXPECT_EQ(Paths(scan::Catalog().BannerFiles),
              (std::vector<std::wstring>{L"", Cache(L"top.gif"), level + L"bottom.gif"}));
    EXPECT_TRUE(Paths(scan::Catalog().BannerDirs) == dirs)
        << "the folders differ from the search's order";
    EXPECT_EQ(fakes.files.OpenFileCount(), 0);
    fakes.files.ClearFileLog();
    EXPECT_EQ(removal::DeleteBannerFiles(), removal::Next::kGoOn);
  });
  EXPECT_TRUE(fakes.desktop.Boxes().empty());
  EXPECT_FALSE(fakes.files.Exists(kCache));
  EXPECT_EQ(Ops(fakes.files, L"delete"),
            (std::vector<std::wstring>{Cache(L"top.gif"), level + L"bottom.gif"}));
  std::vector<std::wstring> removed(dirs.rbegin(), dirs.rend() - 1);
  removed.push_back(kCacheFolder);
  EXPECT_TRUE(Ops(fakes.files, L"rmdir") == removed) << "not deepest first";
  EXPECT_EQ(fakes.files.OpenFileCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Trees, DeepBannerTest,
                         testing::Values(DeepCase{"Chain", 5000, false},
                                         DeepCase{"Comb", 2000, true}),
                         [](const testing::TestParamInfo<DeepCase>& info) {
                           return info.param.name;
                         });

}  // namespace
