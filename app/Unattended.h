// Unattended use from a command line: the scan, the clean-up and the
// restoration without any window, their boxes and the report printed
// (app/PrintingDesktop.h), every user's profile with /allusers
// (app/Profiles.h).
#pragma once

#include "app/Interruption.h"
#include "app/Modes.h"
#include "app/PrintingDesktop.h"

namespace app {

// Exit codes.
constexpr int kExitClean = 0;      // nothing found, or all done
constexpr int kExitTraces = 1;     // traces found or left, or backups not restored
constexpr int kExitCannotRun = 2;  // the work could not run, or an unknown argument

// Runs a mode other than kWindow with the installed services, printing
// through desktop, which is the installed desktop. Returns the exit code.
// With allUsers also the HKEY_CURRENT_USER targets in every user profile's
// hive, loaded for each step that reads or cleans them. A requested end
// stops the run between its steps, after the hives are unloaded.
// interruption may be null.
int RunUnattended(Mode mode, bool allUsers, PrintingDesktop& desktop, Interruption* interruption);

}  // namespace app
