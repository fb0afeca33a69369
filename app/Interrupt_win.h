// Every way out of an unattended run on Windows. Ctrl+C, Ctrl+Break and the
// closing of the console: while the run holds users' hives loaded, the end
// waits until it has unloaded them, and while it runs a step that goes to
// its end once begun (a restoration, a step of a clean-up), until that step
// has ended; otherwise the program ends at once, as it always did. A crash
// (an exception nobody handles, abort): the hives still loaded are unloaded
// before the program ends, by a thread started for that beforehand, since
// a stack overflow leaves the crashed thread next to no stack of its own.
// Only a kill from outside (or the system's timeout for a closed console)
// leaves them loaded; the next run with all users unloads them.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "app/Interruption.h"

namespace app {

class ConsoleInterruption final : public Interruption {
 public:
  ConsoleInterruption();
  ~ConsoleInterruption() override;
  ConsoleInterruption(const ConsoleInterruption&) = delete;
  ConsoleInterruption& operator=(const ConsoleInterruption&) = delete;

  bool Requested() override;
  void HoldingHives(const std::vector<std::wstring>& keyNames) override;
  void HoldingStep(bool holding) override;
};

}  // namespace app
