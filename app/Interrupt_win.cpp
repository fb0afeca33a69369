// The console's control events arrive on a thread of their own that the
// system starts; the run goes on meanwhile on the main thread. The handler
// notes the request and waits for the released event, which is set
// whenever no hive of the run is loaded, then lets the system end the
// program as it would without a handler.
#include "app/Interrupt_win.h"

#include <atomic>

namespace app {

namespace {

std::atomic<bool> requested{false};
// Manual reset; set while no hive is loaded. Never closed: a handler thread
// may still wait on it while the program ends.
HANDLE released = nullptr;

BOOL WINAPI OnConsoleEvent(DWORD) {
  requested = true;
  if (released) WaitForSingleObject(released, INFINITE);
  return FALSE;
}

}  // namespace

ConsoleInterruption::ConsoleInterruption() {
  released = CreateEventW(nullptr, TRUE, TRUE, nullptr);
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

ConsoleInterruption::~ConsoleInterruption() {
  SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
  // A handler still waiting may go on: nothing is loaded any more.
  if (released) SetEvent(released);
}

bool ConsoleInterruption::Requested() { return requested; }

void ConsoleInterruption::HoldingHives(bool holding) {
  if (!released) return;
  if (holding)
    ResetEvent(released);
  else
    SetEvent(released);
}

}  // namespace app
