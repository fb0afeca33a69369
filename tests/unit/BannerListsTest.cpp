// The banner lists: entries kept by folder and name at any depth, paths made
// only for the lines that show them, a bound on how much a cache may hold,
// and a deletion that reads the lists as they stand.
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/PrintingDesktop.h"
#include "app/Unattended.h"
#include "support/Text.h"
#include "tests/unit/RemovalFixture.h"

namespace {

using namespace testing_world;

class BannerListsTest : public RemovalWorld {};

// Below the longest path Windows can name, a path is shown in full; beyond
// it the folders in between are one "…", and the entry still goes.
TEST_F(BannerListsTest, PathsBeyondTheLongestWindowsPathAreShortenedNotCut) {
  const std::wstring name(250, L'n');
  std::wstring level = kCache;
  std::wstring shallow;
  for (int depth = 0; depth < 140; ++depth) {
    level += name + L"\\";
    fakes.files.AddDir(level);
    if (depth == 100) {
      shallow = level + L"a.gif";
      fakes.files.AddFile(shallow);
    }
  }
  fakes.files.AddFile(level + L"deep.gif");
  ASSERT_GT(level.size(), scan::kLongestPath);
  ASSERT_LT(shallow.size(), scan::kLongestPath);

  Scan();
  EXPECT_EQ(Paths(scan::Catalog().BannerFiles),
            (std::vector<std::wstring>{L"", shallow, std::wstring(kCache) + L"…\\deep.gif"}));
  EXPECT_NE(view.report.find(L"[1] " + shallow + L"\r\n"), std::wstring::npos);
  EXPECT_NE(view.report.find(L"[2] " + std::wstring(kCache) + L"…\\deep.gif\r\n"),
            std::wstring::npos);

  EXPECT_EQ(removal::DeleteBannerFiles(), removal::Next::kGoOn);
  EXPECT_TRUE(fakes.desktop.Boxes().empty());
  EXPECT_FALSE(fakes.files.Exists(kCache));
}

// A search while a failure is shown makes the lists anew: the deletion goes
// on with the lists as they are then, never with entries that went.
TEST_F(BannerListsTest, ASearchDuringAFailureLeavesTheDeletionSound) {
  fakes.files.AddFile(Cache(L"A.GIF"));
  fakes.files.AddFile(Cache(L"B.GIF"));
  fakes.files.AddFile(Cache(L"X\\C.GIF"));
  fakes.files.AddFile(Cache(L"X\\Y\\D.GIF"));
  fakes.files.HoldOpen(Cache(L"A.GIF"));
  Scan();
  bool searched = false;
  fakes.desktop.onMessageBox = [&](const fake::ShownBox&) {
    if (searched) return;
    searched = true;
    fakes.files.Remove(Cache(L"X"));
    Scan();  // lists A.GIF and B.GIF, nothing below X
  };
  fakes.desktop.QueueAnswers({true});
  EXPECT_EQ(removal::DeleteBannerFiles(), removal::Next::kGoOn);
  EXPECT_TRUE(searched);
  EXPECT_TRUE(fakes.files.Exists(Cache(L"A.GIF")));
  EXPECT_FALSE(fakes.files.Exists(Cache(L"B.GIF")));
  EXPECT_EQ(fakes.files.OpenFileCount(), 0);
}

// A cache past the bound is not searched at all: nothing of it is listed or
// deleted, the run says why and ends with 2, never with an abort.
TEST_F(BannerListsTest, ACacheBeyondTheBoundIsNotSearched) {
  // The bound lowered for the test, and put back after it.
  struct Bound {
    explicit Bound(size_t most) : old(scan::Catalog().MostBannerEntries) {
      scan::Catalog().MostBannerEntries = most;
    }
    ~Bound() { scan::Catalog().MostBannerEntries = old; }
    size_t old;
  } bound(20);
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 5; ++k)
      fakes.files.AddFile(Cache(L"F" + support::Decimal(i) + L"\\" + support::Decimal(k)));
  const auto run = [&](app::Mode mode) {
    app::RunRequest request;
    request.mode = mode;
    std::wstring printed;
    app::PrintingDesktop desktop([&](const std::wstring& text) { printed += text; },
                                 [&](const std::wstring& text) { printed += text; });
    app::InstallPrinting(platform::Installed(), desktop);
    const int exitCode = app::RunUnattended(request, desktop, nullptr);
    fakes.Install();
    return std::make_pair(exitCode, printed);
  };

  // 24 entries: every one of them stays, and the run says why.
  auto [exitCode, printed] = run(app::Mode::kClean);
  EXPECT_EQ(exitCode, 2);
  EXPECT_NE(printed.find(L"Nicht durchsucht: " + std::wstring(kCache) + L" (mehr als 20 Einträge)"),
            std::wstring::npos)
      << printed;
  EXPECT_NE(printed.find(L"Keine relevanten Dateien gefunden"), std::wstring::npos);
  EXPECT_EQ(scan::Catalog().BannerFiles.size(), 1u);
  EXPECT_TRUE(fakes.files.Exists(Cache(L"F0\\0")));
  EXPECT_TRUE(fakes.files.Exists(Cache(L"F3\\4")));

  // 20 entries are searched, and cleaned.
  fakes.files.Remove(Cache(L"F3"));
  std::tie(exitCode, printed) = run(app::Mode::kClean);
  EXPECT_EQ(exitCode, 0) << printed;
  EXPECT_FALSE(fakes.files.Exists(kCache));
}

}  // namespace
