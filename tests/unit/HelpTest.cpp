// The help page, the maker's site and the shell's show command.
#include <gtest/gtest.h>

#include "support/Help.h"
#include "tests/fake/FakePlatform.h"

namespace {

using namespace platform;

constexpr wchar_t kNotFound[] = L"Die Online-Hilfe konnte leider nicht gefunden werden ...";
constexpr wchar_t kAnnounce[] = L"HTML-Hilfetext wurde an den Standard-Browser geschickt ...";
constexpr wchar_t kHilfe[] = L"C:\\Programme\\Tilvaro\\hilfe.htm";
constexpr wchar_t kIndex[] = L"C:\\Programme\\Tilvaro\\index.htm";

TEST(ShowHelp, PrefersHilfeThenIndex) {
  struct Case {
    bool hilfe, index;
    const wchar_t* opened;  // nullptr: nothing opened, the notice shown
  } cases[] = {
      {true, true, kHilfe},
      {false, true, kIndex},
      {true, false, kHilfe},
      {false, false, nullptr},
  };
  for (const Case& c : cases) {
    fake::FakePlatform fs;
    fs.AddDir(L"C:\\Programme\\Tilvaro");
    if (c.hilfe) fs.AddFile(kHilfe);
    if (c.index) fs.AddFile(kIndex);
    std::wstring path;
    support::ShowHelp(path, false);
    if (c.opened) {
      ASSERT_EQ(fs.ShellCalls().size(), 1u);
      EXPECT_EQ(fs.ShellCalls()[0].target, c.opened);
      EXPECT_EQ(fs.ShellCalls()[0].show, kSwShowNormal);
      EXPECT_TRUE(fs.Boxes().empty());
    } else {
      EXPECT_TRUE(fs.ShellCalls().empty());
      ASSERT_EQ(fs.Boxes().size(), 1u);
      EXPECT_EQ(fs.Boxes()[0].text, kNotFound);
      EXPECT_EQ(fs.Boxes()[0].flags, kMbOk | kMbIconInformation);
      EXPECT_EQ(path, kIndex);  // the last path tried
    }
  }
}

TEST(ShowHelp, GivenPathOpensUnchangedAndAnnounces) {
  fake::FakePlatform fs;
  fs.AddFile(kHilfe);
  fs.AddFile(L"D:\\Doku\\Seite.htm");
  std::wstring path = L"D:\\Doku\\Seite.htm";
  support::ShowHelp(path, true);
  ASSERT_EQ(fs.ShellCalls().size(), 1u);
  EXPECT_EQ(fs.ShellCalls()[0].target, L"D:\\Doku\\Seite.htm");
  ASSERT_EQ(fs.Boxes().size(), 1u);
  EXPECT_EQ(fs.Boxes()[0].text, kAnnounce);

  std::wstring missing = L"D:\\Doku\\Fehlt.htm";
  support::ShowHelp(missing, false);
  EXPECT_EQ(missing, kHilfe);
  EXPECT_EQ(fs.ShellCalls().back().target, kHilfe);
  EXPECT_EQ(fs.Boxes().size(), 1u);
}

TEST(ShellOpen, ShowZeroIsNormalMakerSiteIsMaximised) {
  fake::FakePlatform fs;
  support::ShellOpen(L"mailto:x", 0);
  support::ShellOpen(L"www.a.example", 7);
  support::OpenMakerSite();
  ASSERT_EQ(fs.ShellCalls().size(), 3u);
  EXPECT_EQ(fs.ShellCalls()[0].show, kSwShowNormal);
  EXPECT_EQ(fs.ShellCalls()[1].show, 7);
  EXPECT_EQ(fs.ShellCalls()[2].target, L"www.movarin.example");
  EXPECT_EQ(fs.ShellCalls()[2].show, kSwShowMaximized);
}

}  // namespace
