// The console's control events arrive on a thread of their own that the
// system starts; the run goes on meanwhile on the main thread. The handler
// notes the request and waits for the released event, which is set
// whenever the run holds nothing (no hive loaded, no restoration under
// way), then lets the system end the program as it would without a
// handler.
#include "app/Interrupt_win.h"

#include <atomic>

namespace app {

namespace {

std::atomic<bool> requested{false};
// Manual reset; set while the run holds nothing. Never closed: a handler
// thread may still wait on it while the program ends.
HANDLE released = nullptr;
bool holdingHives = false;
bool holdingRestoration = false;

void Release() {
  if (!released) return;
  if (holdingHives || holdingRestoration)
    ResetEvent(released);
  else
    SetEvent(released);
}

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
  // A handler still waiting may go on: the run holds nothing any more.
  holdingHives = holdingRestoration = false;
  Release();
}

bool ConsoleInterruption::Requested() { return requested; }

void ConsoleInterruption::HoldingHives(bool holding) {
  holdingHives = holding;
  Release();
}

void ConsoleInterruption::HoldingRestoration(bool holding) {
  holdingRestoration = holding;
  Release();
}

}  // namespace app
