// The desktop as the program sees it: message boxes by what they are for,
// the shell and the pumping of pending messages.
#pragma once

#include <string>

namespace platform {

class Desktop {
 public:
  virtual ~Desktop() = default;
  // Every box is modal and titled "Tilvaro".
  // A question before a change: OK and Cancel, information icon, Cancel as
  // the default button. True on OK.
  virtual bool Confirm(const std::wstring& text) = 0;
  // A failure in the middle of a run: OK (go on) and Cancel, stop icon.
  // True on OK.
  virtual bool AskToGoOn(const std::wstring& text) = 0;
  // A notice: OK only, information icon.
  virtual void Inform(const std::wstring& text) = 0;
  // A failure to take note of: OK only, stop icon.
  virtual void ShowFailure(const std::wstring& text) = 0;

  // ShellExecuteA(GetDesktopWindow(), "Open", target, NULL, folder, show),
  // show being a window show command (SW_ value). What opens runs with this
  // process's rights.
  virtual void ShellOpen(const std::wstring& target, const std::wstring& folder, int show) = 0;
  // The same "Open" asked of the desktop shell (IShellDispatch2::ShellExecute
  // of the shell's own desktop window), so that what opens runs as the
  // signed-in user with the shell's rights, not with an elevated
  // process's. False when no desktop shell answered: nothing was opened.
  virtual bool ShellOpenAsUser(const std::wstring& target, const std::wstring& folder,
                               int show) = 0;
  // What the desktop's shell may do compared with this program: kSame when
  // it runs as the same account and, since Vista, elevated as far as this
  // program is; kFewer when it runs as another account (a program started
  // as SYSTEM or by "Run as" on the user's desktop) or unelevated while this
  // program is elevated; kUnknown without a desktop shell, or when its
  // process is closed to this program.
  enum class ShellRights { kSame, kFewer, kUnknown };
  virtual ShellRights DesktopShellRights() = 0;

  // Lets the program's windows handle their pending messages once.
  virtual void ProcessPendingMessages() = 0;
};

}  // namespace platform
