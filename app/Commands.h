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

// What the window has to do after a command.
enum class CommandOutcome { kNone, kCloseWindow, kShowAbout, kEndProgram };

CommandOutcome RunCommand(int index, scan::MainView& view);

}  // namespace app
