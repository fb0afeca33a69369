// Where the progress scripts get their waiting window from.
#include "progress/ProgressWindow.h"

#include <utility>

namespace progress {

namespace {

ProgressWindowOpener& Opener() {
  static ProgressWindowOpener open;
  return open;
}

struct NoWindow final : ProgressWindow {
  void SetValue(int) override {}
  void Wait(int) override {}
};

}  // namespace

void InstallOpener(ProgressWindowOpener open) { Opener() = std::move(open); }

std::unique_ptr<ProgressWindow> OpenProgressWindow() { return Opener()(); }

std::unique_ptr<ProgressWindow> OpenNoWindow() { return std::make_unique<NoWindow>(); }

}  // namespace progress
