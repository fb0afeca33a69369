// The desktop service on Windows: message boxes titled "Tilvaro", the shell,
// the pumping of pending messages and the program's waiting window.
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <string>

#include "platform/Ansi_win.h"
#include "platform/Win32Platform_win.h"
#include "platform/win/MessageLoop_win.h"

namespace platform {

namespace {

int Box(const std::wstring& text, UINT style) {
  // Owned by the active window of this thread, so it is modal to it;
  // without one the box is modal to all of the program's windows.
  const HWND owner = GetActiveWindow();
  return MessageBoxW(owner, text.c_str(), L"Tilvaro", style | (owner ? 0 : MB_TASKMODAL));
}

class Win32Desk final : public Desktop {
 public:
  void SetOpener(ProgressWindowOpener open) { open_ = open; }

  // Cancel is the default button, so Enter alone changes nothing.
  bool Confirm(const std::wstring& text) override {
    return Box(text, MB_OKCANCEL | MB_ICONINFORMATION | MB_DEFBUTTON2) == IDOK;
  }
  bool AskToGoOn(const std::wstring& text) override {
    return Box(text, MB_OKCANCEL | MB_ICONSTOP) == IDOK;
  }
  void Inform(const std::wstring& text) override { Box(text, MB_OK | MB_ICONINFORMATION); }
  void ShowFailure(const std::wstring& text) override { Box(text, MB_OK | MB_ICONSTOP); }

  void ShellOpen(const std::wstring& target, int show) override {
    ShellExecuteA(GetDesktopWindow(), "Open", ToAnsi(target).c_str(), nullptr, nullptr, show);
  }

  void ProcessPendingMessages() override { PumpPendingMessages(); }

  std::unique_ptr<ProgressWindow> OpenProgressWindow() override { return open_(); }

 private:
  ProgressWindowOpener open_ = nullptr;
};

}  // namespace

Desktop& Win32Desktop(ProgressWindowOpener openProgressWindow) {
  static Win32Desk desktop;
  desktop.SetOpener(openProgressWindow);
  return desktop;
}

Services Win32Services(ProgressWindowOpener openProgressWindow) {
  return {&Win32Registry(), &Win32Files(), &Win32Desktop(openProgressWindow), &Win32System()};
}

}  // namespace platform
