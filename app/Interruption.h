// How an unattended run hears of a request to end it, and tells what such
// an end, or a crash, has to wait for. app/Interrupt_win.h has the console's.
#pragma once

#include <string>
#include <vector>

namespace app {

// How a run hears of a request to end it (Ctrl+C in its console, the
// console closed), and tells what such an end, or a crash, has to wait for.
class Interruption {
 public:
  virtual ~Interruption() = default;
  // Asked between the steps, and before each hive file is loaded.
  virtual bool Requested() = 0;
  // The names below HKEY_USERS of the hives that the run holds loaded, or
  // is about to load (empty: none). A requested end waits until the run
  // has unloaded them; a crash unloads them before the program ends.
  virtual void HoldingHives(const std::vector<std::wstring>& keyNames) = 0;
  // While a step runs that a requested end waits for: a restoration, each
  // step of a clean-up.
  virtual void HoldingStep(bool holding) = 0;
};

}  // namespace app
