// Ctrl+C, Ctrl+Break and the closing of the console during an unattended
// run: while the run holds users' hives loaded, the end waits until it has
// unloaded them, and while it restores backups, until every file is back or
// left as it was; otherwise the program ends at once, as it always did.
#pragma once

#include <windows.h>

#include "app/Unattended.h"

namespace app {

class ConsoleInterruption final : public Interruption {
 public:
  ConsoleInterruption();
  ~ConsoleInterruption() override;
  ConsoleInterruption(const ConsoleInterruption&) = delete;
  ConsoleInterruption& operator=(const ConsoleInterruption&) = delete;

  bool Requested() override;
  void HoldingHives(bool holding) override;
  void HoldingRestoration(bool holding) override;
};

}  // namespace app
