// Program entry: installs the Win32 platform, opens the main window and runs
// the message loop until the last of the program's windows has closed.
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <cstdlib>

#include "app/Form1_win.h"
#include "platform/Win32Platform_win.h"
#include "platform/win/MessageLoop_win.h"
#include "progress/ProgressBarForm_win.h"

// The library's default handler prints a demangled type name, and its
// demangler alone adds some 50 KB to the program; nothing is printed here.
namespace __gnu_cxx {
void __verbose_terminate_handler() { std::abort(); }
}  // namespace __gnu_cxx

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
  // The progress bar and the tooltips come from the common controls.
  INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  platform::Install(platform::Win32Services(progress::OpenProgressBarForm));

  app::Form1 form1;
  if (!form1.Start(instance, showCommand)) return 1;

  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) platform::DispatchOneMessage(msg);
  return static_cast<int>(msg.wParam);
}
