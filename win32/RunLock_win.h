// The lock of the runs over every user's profile on Windows, for the system
// service (System_win.cpp).
#pragma once

#include "platform/System.h"

namespace platform::handles {

LockTaken TakeRunLock(uint32_t waitMs, RunLock* lock);
void ReleaseRunLock(RunLock lock);

}  // namespace platform::handles
