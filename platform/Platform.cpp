// The installed services: the Win32 ones in the program, fakes in the tests.
#include "platform/Platform.h"

namespace platform {

namespace {
Services installed;
}

void Install(const Services& services) { installed = services; }

const Services& Installed() { return installed; }

}  // namespace platform
