// Message dispatch shared by the main loop and the nested waits: keyboard
// navigation for the registered windows, WM_QUIT passed on, and the count of
// windows that keep the program running.
#include "platform/MessageLoop_win.h"

#include <algorithm>
#include <vector>

namespace platform {

namespace {

// Few windows ever register (the main window and the about dialog).
std::vector<HWND>& DialogWindows() {
  static std::vector<HWND> windows;
  return windows;
}

int heldWindows = 0;

// The registered window that msg belongs to, or nullptr.
HWND DialogWindowFor(const MSG& msg) {
  if (!msg.hwnd) return nullptr;
  for (HWND window : DialogWindows()) {
    if (msg.hwnd == window || IsChild(window, msg.hwnd)) return window;
  }
  return nullptr;
}

// Enter on a focused push button presses it, as in a dialog box. These
// windows have no default button, so IsDialogMessage alone would turn Enter
// into a command for IDOK that no control has.
bool PressFocusedButton(HWND dialog, const MSG& msg) {
  if (msg.message != WM_KEYDOWN || msg.wParam != VK_RETURN) return false;
  const HWND focus = GetFocus();
  if (!focus || !IsChild(dialog, focus)) return false;
  const LRESULT code = SendMessageW(focus, WM_GETDLGCODE, 0, 0);
  if (!(code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) return false;
  SendMessageW(focus, BM_CLICK, 0, 0);
  return true;
}

}  // namespace

void RegisterDialogWindow(HWND hwnd) {
  if (std::find(DialogWindows().begin(), DialogWindows().end(), hwnd) == DialogWindows().end()) {
    DialogWindows().push_back(hwnd);
  }
}

void UnregisterDialogWindow(HWND hwnd) {
  auto& windows = DialogWindows();
  windows.erase(std::remove(windows.begin(), windows.end(), hwnd), windows.end());
}

void DispatchOneMessage(MSG& msg) {
  // IsDialogMessage may run a command that destroys windows, so the target is
  // chosen before the call and the list is not walked during it.
  if (const HWND dialog = DialogWindowFor(msg)) {
    if (PressFocusedButton(dialog, msg) || IsDialogMessageW(dialog, &msg)) return;
  }
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
}

bool PumpPendingMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // The outer loop has to see it too.
      PostQuitMessage(static_cast<int>(msg.wParam));
      return false;
    }
    DispatchOneMessage(msg);
  }
  return true;
}

void HoldProgram() { ++heldWindows; }

void ReleaseProgram() {
  if (heldWindows > 0 && --heldWindows == 0) PostQuitMessage(0);
}

}  // namespace platform
