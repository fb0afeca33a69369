// The desktop service on Windows: message boxes titled "Tilvaro", the shell
// and the pumping of the program's windows' messages.
#pragma once

#include "platform/Desktop.h"

namespace ui {

platform::Desktop& WindowDesktop();

}  // namespace ui
