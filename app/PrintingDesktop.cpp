// The printing desktop: a box's text printed with its line breaks as a
// console wants them, and the failures among the boxes counted for the
// exit code of /restore.
#include "app/PrintingDesktop.h"

#include "platform/Platform.h"
#include "progress/ProgressWindow.h"
#include "support/Text.h"

namespace app {

bool PrintingDesktop::AskToGoOn(const std::wstring& text) {
  Say(text);
  ++failures_;
  return true;
}

void PrintingDesktop::ShowFailure(const std::wstring& text) {
  Say(text);
  ++failures_;
}

// Message boxes break lines with a lone CR; a console wants CR LF.
void PrintingDesktop::Say(const std::wstring& text) { print_(support::WithCrLf(text) + L"\r\n"); }

void InstallPrinting(platform::Services services, PrintingDesktop& desktop) {
  services.desktop = &desktop;
  platform::Install(services);
  progress::InstallOpener(progress::OpenNoWindow);
}

}  // namespace app
