// Message dispatch shared by the main loop and the nested waits: the forms'
// keyboard navigation first, and WM_QUIT passed on.
#include "ui/MessageLoop_win.h"

#include "ui/Form_win.h"

namespace ui {

void DispatchOneMessage(MSG& msg) {
  if (Form::PreTranslate(msg)) return;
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

}  // namespace ui
