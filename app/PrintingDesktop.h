// The desktop of a printed run (/scan, /clean, /restore): every box printed
// instead of shown, every question answered as its OK would be, no waiting
// and nothing opened.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "platform/Desktop.h"

namespace platform {
struct Services;
}  // namespace platform

namespace app {

// Where the text goes, line breaks as CR LF.
using Print = std::function<void(const std::wstring& text)>;

class PrintingDesktop final : public platform::Desktop {
 public:
  // printError takes what goes to the error output; without it, that goes
  // with the rest.
  explicit PrintingDesktop(Print print, Print printError = nullptr)
      : print_(std::move(print)), printError_(std::move(printError)) {}

  // Prints text as it is.
  void Write(const std::wstring& text) const { print_(text); }
  // Prints text as it is on the error output.
  void WriteError(const std::wstring& text) const { (printError_ ? printError_ : print_)(text); }
  // The failures printed so far.
  int Failures() const { return failures_; }

  // platform::Desktop
  bool Confirm(const std::wstring&) override { return true; }
  bool AskToGoOn(const std::wstring& text) override;
  void Inform(const std::wstring& text) override { Say(text); }
  void ShowFailure(const std::wstring& text) override;
  void ShellOpen(const std::wstring&, const std::wstring&, int) override {}
  bool ShellOpenAsUser(const std::wstring&, const std::wstring&, int) override { return true; }
  ShellRights DesktopShellRights() override { return ShellRights::kSame; }
  void ProcessPendingMessages() override {}

 private:
  void Say(const std::wstring& text);

  Print print_;
  Print printError_;
  int failures_ = 0;
};

// Installs the services of a printed run: those given, with desktop as
// their desktop, and waiting windows that show nothing. The program start
// does so once, before the run.
void InstallPrinting(platform::Services services, PrintingDesktop& desktop);

}  // namespace app
