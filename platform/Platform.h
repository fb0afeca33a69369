// The seam between Tilvaro and Windows: five small services that the program
// logic reaches through the accessors below. The program start installs the
// Win32 ones (win32/Services_win.h); the tests install their fakes.
#pragma once

#include "platform/Accounts.h"
#include "platform/Desktop.h"
#include "platform/Files.h"
#include "platform/Owned.h"
#include "platform/Registry.h"
#include "platform/System.h"

namespace platform {

struct Services {
  Registry* registry = nullptr;
  Files* files = nullptr;
  Desktop* desktop = nullptr;
  System* system = nullptr;
  Accounts* accounts = nullptr;
};

void Install(const Services& services);
const Services& Installed();

inline Registry& Reg() { return *Installed().registry; }
inline Files& Fs() { return *Installed().files; }
inline Desktop& Desk() { return *Installed().desktop; }
inline System& Sys() { return *Installed().system; }
inline Accounts& Acct() { return *Installed().accounts; }

// An open key or file, closed through the service that opened it, and the
// lock of the runs over every profile, let go of through the system.
// Movable, so that a walk can hand a folder on to the next step.
struct RegKeyTraits {
  using Type = RegKey;
  static RegKey None() { return 0; }
  static void Close(RegKey key) { Reg().Close(key); }
};
struct FileRefTraits {
  using Type = FileRef;
  static FileRef None() { return 0; }
  static void Close(FileRef ref) { Fs().Close(ref); }
};
struct RunLockTraits {
  using Type = RunLock;
  static RunLock None() { return 0; }
  static void Close(RunLock lock) { Sys().ReleaseRunLock(lock); }
};
using RegKeyHandle = Owned<RegKeyTraits>;
using FileRefHandle = Owned<FileRefTraits>;
using RunLockHandle = Owned<RunLockTraits>;

}  // namespace platform
