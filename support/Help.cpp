// Help and browser launch: the help page beside the program, the maker's web
// site, and the one place that hands anything to the shell.
#include "support/Help.h"

#include "platform/Platform.h"
#include "support/Paths.h"

namespace support {

namespace {

void Notice(const wchar_t* text) { platform::Desk().Inform(text); }

bool ElevatedSinceVista() {
  platform::OsVersion version;
  if (!platform::Sys().GetVersion(&version)) return false;
  return version.platformId == 2 && version.major >= 6 && platform::Sys().Elevated();
}

}  // namespace

void ShowHelp(std::wstring& path, bool announce) {
  if (path.empty() || !FileExists(path)) {
    path = AppDirWithSlash() + L"hilfe.htm";
    if (!FileExists(path)) {
      path = AppDirWithSlash() + L"index.htm";
      if (!FileExists(path)) {
        Notice(L"Die Online-Hilfe konnte leider nicht gefunden werden ...");
        return;
      }
    }
  }
  ShellOpen(path, 0);
  // Told whether or not the shell found a program for the file.
  if (announce) Notice(L"HTML-Hilfetext wurde an den Standard-Browser geschickt ...");
}

void ShellOpen(const std::wstring& target, int show) {
  if (show == 0) show = kSwShowNormal;
  // A fixed working folder that only administrators can change: the shell
  // may look there for a file of the target's name.
  std::wstring folder = SystemDirWithSlash();
  if (folder.size() > 3 && folder.back() == L'\\') folder.pop_back();
  // An elevated program would hand its rights to the browser or mail
  // program, and through their File dialogs to whoever sits at the
  // keyboard: the desktop shell opens them as the signed-in user instead.
  // Before Vista an administrator has no other rights to hand on.
  if (ElevatedSinceVista() && platform::Desk().ShellOpenAsUser(target, folder, show)) return;
  platform::Desk().ShellOpen(target, folder, show);
}

// With a scheme, so that the shell opens an address, never a file of that
// name.
void OpenMakerSite() { ShellOpen(std::wstring(L"http://") + kMakerSite, kSwShowMaximized); }

}  // namespace support
