// The installed platform: the Win32 one in the program, a fake in the tests.
#include "platform/Platform.h"

namespace platform {

namespace {
Platform* installed = nullptr;
}

Platform& Sys() { return *installed; }

void SetSys(Platform* platform) { installed = platform; }

}  // namespace platform
