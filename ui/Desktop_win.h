// The desktop service on Windows: message boxes titled "Tilvaro", the shell,
// the pumping of the program's windows' messages and its waiting window.
#pragma once

#include <memory>

#include "platform/Desktop.h"

namespace ui {

// The waiting window lives above this layer: the program start hands over
// the function that opens one.
using ProgressWindowOpener = std::unique_ptr<platform::ProgressWindow> (*)();
platform::Desktop& WindowDesktop(ProgressWindowOpener openProgressWindow);

}  // namespace ui
