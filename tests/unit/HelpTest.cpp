// The help page, the maker's site and the shell's show command.
#include <gtest/gtest.h>

#include "support/Help.h"
#include "tests/fake/Fakes.h"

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
    fake::Fakes fakes;
    fakes.files.AddDir(L"C:\\Programme\\Tilvaro");
    if (c.hilfe) fakes.files.AddFile(kHilfe);
    if (c.index) fakes.files.AddFile(kIndex);
    std::wstring path;
    support::ShowHelp(path, false);
    if (c.opened) {
      ASSERT_EQ(fakes.desktop.ShellCalls().size(), 1u);
      EXPECT_EQ(fakes.desktop.ShellCalls()[0].target, c.opened);
      EXPECT_EQ(fakes.desktop.ShellCalls()[0].show, support::kSwShowNormal);
      EXPECT_TRUE(fakes.desktop.Boxes().empty());
    } else {
      EXPECT_TRUE(fakes.desktop.ShellCalls().empty());
      ASSERT_EQ(fakes.desktop.Boxes().size(), 1u);
      EXPECT_EQ(fakes.desktop.Boxes()[0].text, kNotFound);
      EXPECT_EQ(fakes.desktop.Boxes()[0].kind, fake::BoxKind::kInform);
      EXPECT_EQ(path, kIndex);  // the last path tried
    }
  }
}

TEST(ShowHelp, GivenPathOpensUnchangedAndAnnounces) {
  fake::Fakes fakes;
  fakes.files.AddFile(kHilfe);
  fakes.files.AddFile(L"D:\\Doku\\Seite.htm");
  std::wstring path = L"D:\\Doku\\Seite.htm";
  support::ShowHelp(path, true);
  ASSERT_EQ(fakes.desktop.ShellCalls().size(), 1u);
  EXPECT_EQ(fakes.desktop.ShellCalls()[0].target, L"D:\\Doku\\Seite.htm");
  ASSERT_EQ(fakes.desktop.Boxes().size(), 1u);
  EXPECT_EQ(fakes.desktop.Boxes()[0].text, kAnnounce);

  std::wstring missing = L"D:\\Doku\\Fehlt.htm";
  support::ShowHelp(missing, false);
  EXPECT_EQ(missing, kHilfe);
  EXPECT_EQ(fakes.desktop.ShellCalls().back().target, kHilfe);
  EXPECT_EQ(fakes.desktop.Boxes().size(), 1u);
}

TEST(ShellOpen, ShowZeroIsNormalMakerSiteIsMaximised) {
  fake::Fakes fakes;
  support::ShellOpen(L"mailto:x", 0);
  support::ShellOpen(L"www.a.example", 7);
  support::OpenMakerSite();
  ASSERT_EQ(fakes.desktop.ShellCalls().size(), 3u);
  EXPECT_EQ(fakes.desktop.ShellCalls()[0].show, support::kSwShowNormal);
  EXPECT_EQ(fakes.desktop.ShellCalls()[1].show, 7);
  EXPECT_EQ(fakes.desktop.ShellCalls()[2].target, L"www.movarin.example");
  EXPECT_EQ(fakes.desktop.ShellCalls()[2].show, support::kSwShowMaximized);
}

}  // namespace
