// The waiting window as the progress scripts see it, and where they get one
// from: the program start installs the opener of its mode once (the real
// window, or none for a printed run); the tests install their fake's.
#pragma once

#include <functional>
#include <memory>

namespace progress {

// The waiting window: shown while it exists, closed when destroyed.
class ProgressWindow {
 public:
  virtual ~ProgressWindow() = default;
  // Sets the bar (0-100).
  virtual void SetValue(int percent) = 0;
  // Arms the one-shot timer for ms and returns when the ms are up, while the
  // program's windows stay responsive.
  virtual void Wait(int ms) = 0;
};

// Opens a fresh waiting window, centred, captioned " Tilvaro".
using ProgressWindowOpener = std::function<std::unique_ptr<ProgressWindow>()>;

void InstallOpener(ProgressWindowOpener open);
std::unique_ptr<ProgressWindow> OpenProgressWindow();

// A waiting window that shows nothing and returns from every wait at once:
// the one of a printed run.
std::unique_ptr<ProgressWindow> OpenNoWindow();

}  // namespace progress
