// Message dispatch shared by the main loop and the nested waits: the forms'
// keyboard navigation, WM_QUIT passed on, and the count of windows that keep
// the program running.
#include "platform/win/MessageLoop_win.h"

#include "platform/win/Form_win.h"

namespace platform {

namespace {

int heldWindows = 0;

}  // namespace

void DispatchOneMessage(MSG& msg) {
  if (win::Form::PreTranslate(msg)) return;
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
