// The texts and addresses of the about dialog, built from the program's and
// Windows' version and the current year.
#include "about/AboutTexts.h"

#include "about/Version.h"
#include "platform/Platform.h"
#include "support/Help.h"
#include "support/Text.h"

namespace about {

using namespace std::string_view_literals;

namespace {

constexpr wchar_t kProductName[] = L"Tilvaro";
constexpr wchar_t kDescription[] = L"Befreit Ihren PC von CyDoor-Spyware";
constexpr wchar_t kParagraph[] = L"\r\r";  // the label breaks at a lone CR

// The long texts in UTF-8 (support::Widen).
constexpr char8_t kTermsOfUse[] =
    u8"Dieses Programm ist Freeware: Sie dürfen es kostenlos benutzen und unverändert "
    u8"weitergeben, solange Sie dafür kein Geld verlangen. Die Benutzung geschieht auf eigene "
    u8"Gefahr; für Schäden, die aus dem Gebrauch des Programms entstehen, wird keine Haftung "
    u8"übernommen.";

std::wstring FourDigitYear() {
  std::wstring year = support::Decimal(platform::Sys().Now().year);
  if (year.size() < 4) year.insert(0, 4 - year.size(), L'0');
  return year;
}

// Case mapping of the ANSI letters: ASCII and the Latin-1 capitals.
wchar_t ToLower(wchar_t c) {
  if ((c >= L'A' && c <= L'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 0x20;
  return c;
}
wchar_t ToUpper(wchar_t c) {
  if ((c >= L'a' && c <= L'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 0x20;
  return c;
}
std::wstring Mapped(std::wstring text, wchar_t (*map)(wchar_t)) {
  for (wchar_t& c : text) c = map(c);
  return text;
}

}  // namespace

std::wstring AboutDialogTitle() { return std::wstring(L"Info über ") + kProductName; }

std::wstring AboutDialogText() {
  const std::wstring description = kDescription;
  std::wstring text = kProductName;
  text += ProgramVersionText(0x100);
  text += L" \u2013";
  if (!description.empty()) text += L' ';
  text += description;
  text += kParagraph;
  text += support::Concat({L"\u00A9 1995-"sv, FourDigitYear(),
                           L" Movarin \u2013 Softwareentwicklung ("sv, support::kMakerMailbox,
                           L")."sv});
  text += kParagraph;
  text += support::Widen(kTermsOfUse);
  text += kParagraph;
  text += support::Widen(
      u8"Verbesserungsvorschläge sind mir immer gern willkommen. Weitere interessante Tools und "
      u8"Infos finden Sie auf meiner Web-Site unter ");
  text += Mapped(support::kMakerSite, ToUpper);
  return text;
}

std::wstring SupportMailLink() {
  // The subject goes into the link as it is: not encoded, case kept.
  return support::Concat({L"mailto:"sv, support::kMakerMailbox, L"?subject=Ihre Software "sv,
                          kProductName, ProgramVersionText(0x100), L" unter Windows "sv,
                          WindowsVersionText()});
}

std::wstring VersionSearchAddress() {
  // The address is written without a scheme; not every Windows' shell
  // takes a bare "www." address with a query as a web address, so the
  // scheme goes in front of it, after the lower-casing.
  const std::wstring address = support::FillTemplate(
      support::Concat({support::kMakerSite, L"/?find_update&app=%1&ver=%2&win=%3"sv}),
      {kProductName, ProgramVersionText(1), WindowsVersionText()});
  return support::Concat({L"http://"sv, Mapped(address, ToLower)});
}

}  // namespace about
