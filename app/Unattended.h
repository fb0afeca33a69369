// Unattended use from a command line: the scan, the clean-up and the
// restoration without any window, their boxes and the report printed.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/CommandLine.h"
#include "app/Interruption.h"
#include "platform/Desktop.h"

namespace platform {
struct Services;
}  // namespace platform

namespace app {

// Exit codes.
constexpr int kExitClean = 0;      // nothing found, or all done
constexpr int kExitTraces = 1;     // traces found or left, or backups not restored
constexpr int kExitCannotRun = 2;  // the work could not run, or an unknown argument

// Where the text goes, line breaks as CR LF.
using Print = std::function<void(const std::wstring& text)>;

// The desktop of a printed run: boxes printed (line breaks as CR LF), every
// question answered as its OK would be, no waiting, nothing opened.
class PrintingDesktop final : public platform::Desktop {
 public:
  explicit PrintingDesktop(Print print) : print_(std::move(print)) {}

  // Prints text as it is.
  void Write(const std::wstring& text) const { print_(text); }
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
  int failures_ = 0;
};

// Installs the services of a printed run: those given, with desktop as
// their desktop, and waiting windows that show nothing. The program start
// does so once, before the run.
void InstallPrinting(platform::Services services, PrintingDesktop& desktop);

// Runs a mode other than kWindow with the installed services, printing
// through desktop, which is the installed desktop. Returns the exit code.
// With allUsers also the HKEY_CURRENT_USER targets in every user profile's
// hive, loaded for each step that reads or cleans them. A requested end
// stops the run between its steps, after the hives are unloaded.
// interruption may be null.
int RunUnattended(Mode mode, bool allUsers, PrintingDesktop& desktop, Interruption* interruption);

}  // namespace app
