// Help and browser launch: the help page beside the program, the maker's web
// site, and the one place that hands anything to the shell.
#include "support/Help.h"

#include "files/Entries.h"
#include "platform/Platform.h"
#include "support/Paths.h"
#include "support/Text.h"

namespace support {

namespace {

void Notice(const char8_t* text) { platform::Desk().Inform(Widen(text)); }

}  // namespace

void ShowHelp(std::wstring& path, bool announce) {
  if (path.empty() || !FileExists(path)) {
    path = AppDirWithSlash() + L"hilfe.htm";
    if (!FileExists(path)) {
      path = AppDirWithSlash() + L"index.htm";
      if (!FileExists(path)) {
        Notice(u8"Die Online-Hilfe konnte leider nicht gefunden werden ...");
        return;
      }
    }
  }
  // Told whether or not the shell found a program for the file, but not
  // when the path was shown to be opened by hand.
  if (ShellOpen(path, 0) && announce)
    Notice(u8"HTML-Hilfetext wurde an den Standard-Browser geschickt ...");
}

ShellWay ChooseShellWay(const platform::OsVersion* version, bool elevated,
                        platform::Desktop::ShellRights shell) {
  using Rights = platform::Desktop::ShellRights;
  const bool sinceVista = version && version->platformId == 2 && version->major >= 6;
  switch (shell) {
    case Rights::kSame:
      // Elevated beside an elevated shell (UAC off): the shell's way is
      // still the user's own, and the program's hands on nothing more.
      return elevated && sinceVista ? ShellWay::kUserElseProgram : ShellWay::kProgram;
    case Rights::kFewer:
      return ShellWay::kUserElseShowIt;
    case Rights::kUnknown:
      break;
  }
  // Who knows what the desktop may do: an elevated program, or an
  // administrator's on XP, hands nothing on.
  return elevated ? ShellWay::kUserElseShowIt : ShellWay::kProgram;
}

bool ShellOpen(const std::wstring& target, int show) {
  if (show == 0) show = kSwShowNormal;
  // A fixed working folder that only administrators can change: the shell
  // may look there for a file of the target's name.
  const std::wstring folder = files::WithoutTrailingSlash(SystemDirWithSlash());
  // A program with rights that the desktop lacks would hand them to the
  // browser or mail program, and through their File dialogs to whoever sits
  // at the keyboard: the desktop shell opens them as the signed-in user
  // instead, or the user opens them.
  platform::OsVersion version;
  const bool known = platform::Sys().GetVersion(&version);
  const ShellWay way = ChooseShellWay(known ? &version : nullptr, platform::Sys().Elevated(),
                                      platform::Desk().DesktopShellRights());
  if (way != ShellWay::kProgram && platform::Desk().ShellOpenAsUser(target, folder, show))
    return true;
  if (way == ShellWay::kUserElseShowIt) {
    platform::Desk().Inform(
        Widen(u8"Tilvaro läuft mit Rechten, die Ihr Desktop nicht hat, und öffnet deshalb "
              u8"nichts selbst. Bitte öffnen Sie selbst:\r\r") +
        target);
    return false;
  }
  platform::Desk().ShellOpen(target, folder, show);
  return true;
}

// With a scheme, so that the shell opens an address, never a file of that
// name.
void OpenMakerSite() { ShellOpen(std::wstring(L"http://") + kMakerSite, kSwShowMaximized); }

}  // namespace support
