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
  EXPECT_EQ(fakes.desktop.ShellCalls()[2].target, L"http://www.movarin.example");
  EXPECT_EQ(fakes.desktop.ShellCalls()[2].show, support::kSwShowMaximized);
}

// Elevated on Vista or later, the desktop shell opens everything as the
// signed-in user; the program opens it itself only where there are no other
// rights to hand on, or when no desktop shell answers.
TEST(ShellOpen, AsTheSignedInUserWhenElevatedSinceVista) {
  const OsVersion xp{5, 1, 2600, 2}, vista{6, 0, 6002, 2}, eleven{10, 0, 22631, 2},
      me{4, 90, 3000, 1};
  const struct {
    OsVersion version;
    bool versionKnown, elevated, desktopShell, asUser;
  } cases[] = {
      {eleven, true, true, true, true},   {vista, true, true, true, true},
      {eleven, true, false, true, false}, {eleven, true, true, false, false},
      {xp, true, true, true, false},      {me, true, true, true, false},
      {eleven, false, true, true, false},
  };
  for (const auto& c : cases) {
    fake::Fakes fakes;
    fakes.system.SetOsVersion(c.version, c.versionKnown);
    fakes.system.SetElevated(c.elevated);
    fakes.desktop.SetDesktopShell(c.desktopShell);
    std::wstring help;
    fakes.files.AddDir(L"C:\\Programme\\Tilvaro");
    fakes.files.AddFile(kHilfe);
    support::ShowHelp(help, false);
    support::ShellOpen(L"mailto:support@movarin.example", 0);
    support::OpenMakerSite();
    const auto& calls = fakes.desktop.ShellCalls();
    ASSERT_EQ(calls.size(), 3u);
    const std::wstring targets[] = {kHilfe, L"mailto:support@movarin.example",
                                    L"http://www.movarin.example"};
    for (size_t i = 0; i < 3; ++i) {
      SCOPED_TRACE(testing::Message()
                   << "Windows " << c.version.major << "." << c.version.minor << " elevated "
                   << c.elevated << " shell " << c.desktopShell << " call " << i);
      EXPECT_EQ(calls[i].target, targets[i]);
      EXPECT_EQ(calls[i].asUser, c.asUser);
      EXPECT_EQ(calls[i].folder, L"C:\\WINDOWS\\SYSTEM");
    }
    EXPECT_EQ(calls[2].show, support::kSwShowMaximized);
  }
}

// Which way the shell is asked, by what the desktop's shell may do beside
// the program: never the program's own "Open" when the shell has fewer
// rights (another account; unelevated beside an elevated program) or when
// that cannot be told of an elevated program (on XP: an administrator's).
TEST(ShellOpen, TheWayByTheRightsOfTheDesktopsShell) {
  using Rights = Desktop::ShellRights;
  using support::ShellWay;
  const OsVersion xp{5, 1, 2600, 2}, seven{6, 1, 7601, 2}, me{4, 90, 3000, 1};
  const struct {
    const OsVersion* version;
    bool elevated;
    Rights shell;
    ShellWay way;
  } cases[] = {
      {&seven, true, Rights::kSame, ShellWay::kUserElseProgram},  // UAC off
      {&seven, true, Rights::kFewer, ShellWay::kUserElseShowIt},  // UAC
      {&seven, true, Rights::kUnknown, ShellWay::kUserElseShowIt},
      {&seven, false, Rights::kSame, ShellWay::kProgram},
      {&seven, false, Rights::kFewer, ShellWay::kUserElseShowIt},  // another account
      {&seven, false, Rights::kUnknown, ShellWay::kProgram},
      {&xp, true, Rights::kSame, ShellWay::kProgram},            // the user's own account
      {&xp, true, Rights::kFewer, ShellWay::kUserElseShowIt},    // SYSTEM, "Run as"
      {&xp, true, Rights::kUnknown, ShellWay::kUserElseShowIt},  // no shell to compare with
      {&xp, false, Rights::kUnknown, ShellWay::kProgram},
      {&me, true, Rights::kSame, ShellWay::kProgram},
      {nullptr, true, Rights::kSame, ShellWay::kProgram},
      {nullptr, true, Rights::kFewer, ShellWay::kUserElseShowIt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "Windows " << (c.version ? c.version->major : 0) << "."
                                    << (c.version ? c.version->minor : 0) << " elevated "
                                    << c.elevated << " shell " << static_cast<int>(c.shell));
    EXPECT_EQ(support::ChooseShellWay(c.version, c.elevated, c.shell), c.way);
  }
}

// When the desktop shell does not open it as the signed-in user, a program
// with rights the desktop lacks shows the path or address in a box for the
// user to open, and announces no help page.
TEST(ShellOpen, WhatTheShellCannotOpenAsTheUserIsShownNotOpened) {
  const OsVersion xp{5, 1, 2600, 2}, eleven{10, 0, 22631, 2};
  const std::wstring kShowIt =
      L"Tilvaro läuft mit Rechten, die Ihr Desktop nicht hat, und öffnet deshalb nichts selbst. "
      L"Bitte öffnen Sie selbst:\r\r";
  const struct {
    const char* name;
    OsVersion version;
    bool elevated;
    Desktop::ShellRights shell;
    bool desktopShell;
    char how;  // each target: opened as the user 'u', by the program 'p', or shown 's'
  } cases[] = {
      {"elevated, UAC", eleven, true, Desktop::ShellRights::kFewer, false, 's'},
      {"elevated, UAC, shell answers", eleven, true, Desktop::ShellRights::kFewer, true, 'u'},
      {"elevated, UAC off", eleven, true, Desktop::ShellRights::kSame, false, 'p'},
      {"XP, SYSTEM on the user's desktop", xp, true, Desktop::ShellRights::kFewer, false, 's'},
      {"XP, the user's own account", xp, true, Desktop::ShellRights::kSame, false, 'p'},
  };
  const std::wstring targets[] = {kHilfe, L"mailto:support@movarin.example",
                                  L"http://www.movarin.example"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fake::Fakes fakes;
    fakes.system.SetOsVersion(c.version, true);
    fakes.system.SetElevated(c.elevated);
    fakes.desktop.SetShellRights(c.shell);
    fakes.desktop.SetDesktopShell(c.desktopShell);
    fakes.files.AddDir(L"C:\\Programme\\Tilvaro");
    fakes.files.AddFile(kHilfe);
    std::wstring help;
    support::ShowHelp(help, true);
    support::ShellOpen(L"mailto:support@movarin.example", 0);
    support::OpenMakerSite();
    std::vector<std::wstring> shown;
    for (const fake::ShownBox& box : fakes.desktop.Boxes()) {
      if (box.text == kAnnounce) continue;
      EXPECT_EQ(box.kind, fake::BoxKind::kInform);
      shown.push_back(box.text);
    }
    const auto& calls = fakes.desktop.ShellCalls();
    if (c.how == 's') {
      EXPECT_TRUE(calls.empty());
      EXPECT_EQ(shown, (std::vector<std::wstring>{kShowIt + targets[0], kShowIt + targets[1],
                                                  kShowIt + targets[2]}));
      // What was not handed on is not announced.
      EXPECT_EQ(fakes.desktop.Boxes().size(), shown.size());
    } else {
      ASSERT_EQ(calls.size(), 3u);
      for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(calls[i].target, targets[i]);
        EXPECT_EQ(calls[i].asUser, c.how == 'u');
      }
      EXPECT_TRUE(shown.empty());
      EXPECT_EQ(fakes.desktop.Boxes().front().text, kAnnounce);
    }
  }
}

}  // namespace
