// Help and browser launch: the help page beside the program, the maker's web
// site, and the one place that hands anything to the shell.
#include "support/Help.h"

#include "platform/Platform.h"
#include "support/Paths.h"

namespace support {

namespace {

void Notice(const wchar_t* text) { platform::Desk().Inform(text); }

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
  platform::Desk().ShellOpen(target, show == 0 ? kSwShowNormal : show);
}

void OpenMakerSite() { ShellOpen(kMakerSite, kSwShowMaximized); }

}  // namespace support
