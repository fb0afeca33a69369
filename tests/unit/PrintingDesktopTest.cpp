// The desktop of a printed run: each box's text printed with CR LF line
// breaks, every question answered as OK, failures counted, nothing opened,
// and no waiting window shown once it is installed.
#include <gtest/gtest.h>

#include <string>

#include "app/PrintingDesktop.h"
#include "tests/fake/Fakes.h"

namespace {

// Each row gets a desktop of its own, so its failure count starts at zero. AskToGoOn and
// ShowFailure add one, Confirm and Inform add none, and Confirm prints nothing although it is
// answered.
TEST(PrintingDesktop, PrintsEachBoxAndAnswersAsOk) {
  const struct {
    const char* name;
    bool (*show)(platform::Desktop& desktop);
    const wchar_t* printed;
    int failures;
  } cases[] = {
      {"question before a change", [](platform::Desktop& d) { return d.Confirm(L"Sicher?"); }, L"",
       0},
      {"failure in the middle",
       [](platform::Desktop& d) { return d.AskToGoOn(L"Fehler\rweiter?"); },
       L"Fehler\r\nweiter?\r\n", 1},
      {"notice",
       [](platform::Desktop& d) {
         // A lone CR becomes CR LF, so two in a row print as an empty line, and one more CR LF
         // ends the text.
         d.Inform(L"Fertig.\r\rAlles gut.");
         return true;
       },
       L"Fertig.\r\n\r\nAlles gut.\r\n", 0},
      {"failure",
       [](platform::Desktop& d) {
         // A CR LF already in the text stays a single break instead of gaining a second one.
         d.ShowFailure(L"Die Datei\r\nfehlt.");
         return true;
       },
       L"Die Datei\r\nfehlt.\r\n", 1},
      {"shell",
       [](platform::Desktop& d) {
         d.ShellOpen(L"hilfe.htm", L"C:\\", 1);
         return d.ShellOpenAsUser(L"hilfe.htm", L"C:\\", 1);
       },
       L"", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::wstring printed;
    // The callback holds the string by reference, so the string is declared first and outlives the
    // desktop.
    app::PrintingDesktop desktop([&printed](const std::wstring& text) { printed += text; });
    EXPECT_TRUE(c.show(desktop));
    EXPECT_EQ(printed, c.printed);
    EXPECT_EQ(desktop.Failures(), c.failures);
  }
}

TEST(PrintingDesktop, InstalledWithTheGivenServicesAndNoWaitingWindow) {
  fake::Fakes fakes;
  std::wstring printed;
  app::PrintingDesktop desktop([&printed](const std::wstring& text) { printed += text; });
  // The fakes must be in place by now: Installed() hands on their services, and only the desktop
  // is expected to differ afterwards.
  app::InstallPrinting(platform::Installed(), desktop);
  EXPECT_EQ(&platform::Desk(), &desktop);
  EXPECT_EQ(&platform::Reg(), &fakes.registry);
  EXPECT_EQ(&platform::Acct(), &fakes.accounts);
  // Opening and waiting must still work for callers, yet the fake desktop may record no window.
  progress::OpenProgressWindow()->Wait(1000);
  EXPECT_TRUE(fakes.desktop.ProgressWindows().empty());
  EXPECT_EQ(platform::Desk().DesktopShellRights(), platform::Desktop::ShellRights::kSame);
}

}  // namespace
