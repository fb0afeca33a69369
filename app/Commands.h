// The main window's commands, by button index, as plain decisions that the
// window procedure only calls.
#pragma once

#include "scan/Scan.h"

namespace app {

// Button indexes of Btn.
enum ButtonIndex {
  kBtnHelp = 0,
  kBtnEnd = 1,
  kBtnInfo = 2,
  kBtnCleanRegistry = 3,
  kBtnSearch = 4,
  kBtnDeleteBanners = 5,
  kBtnDeactivate = 6,
  kBtnRestore = 7,
};

// The button whose command acts on what the scan found.
int ButtonFor(scan::Finding finding);

// Whether the scan decides if the button is enabled (3, 5, 6 and 7). Until
// the first scan has, such a button has nothing to act on and is disabled.
bool EnabledByScan(int index);

// One command at a time: while a command or scan runs, a click on another
// button is dropped, but the end, like the close box, waits for it to finish.
class CommandGuard {
 public:
  enum class Click { kRun, kDrop, kEndWhenIdle };

  // What a click on Btn index does now.
  Click OnClick(int index) const;

  void Begin() { busy_ = true; }
  void Finish() { busy_ = false; }
  bool Busy() const { return busy_; }

  // The end button or the close box.
  void RequestEnd() { endRequested_ = true; }
  // The window should go now: an end was asked for and nothing runs.
  bool EndNow() const { return endRequested_ && !busy_; }

 private:
  bool busy_ = false;
  bool endRequested_ = false;
};

// What the window has to do after a command.
enum class CommandOutcome { kNone, kCloseWindow, kShowAbout, kEndProgram };

CommandOutcome RunCommand(int index, scan::MainView& view);

}  // namespace app
