// Unattended use from a command line: the scan, the clean-up and the
// restoration without any window, their boxes and the report printed
// (app/PrintingDesktop.h), every user's profile with /allusers
// (app/Profiles.h), and the run's account (record/) written as lines, a
// log and a table, with the exit code it gives.
#pragma once

#include <string>
#include <vector>

#include "app/Interruption.h"
#include "app/Modes.h"
#include "app/PrintingDesktop.h"
#include "record/RunRecord.h"

namespace app {

// Exit codes: record/RunRecord.h gives each its meaning.
constexpr int kExitClean = record::kExitClean;
constexpr int kExitTraces = record::kExitTraces;
constexpr int kExitCannotRun = record::kExitIncomplete;
constexpr int kExitCleanAtRestart = record::kExitCleanAtRestart;

// What the command line asks of an unattended run.
struct RunRequest {
  Mode mode = Mode::kScan;
  bool allUsers = false;
  // /log:<file>; without it the log is Tilvaro.log beside the program.
  bool logAsked = false;
  std::wstring logPath;
  // /csv:<file>; no table without it.
  bool csvAsked = false;
  std::wstring csvPath;
  std::wstring switches;  // as the log names the run: "/clean /allusers"
};
RunRequest RequestFromArguments(const std::vector<std::wstring>& arguments);

// Runs a mode other than kWindow with the installed services, printing
// through desktop, which is the installed desktop. Returns the exit code.
// With allUsers also the HKEY_CURRENT_USER targets in every user profile's
// hive, loaded for each step that reads or cleans them. A requested end
// stops the run between its steps, after the hives are unloaded.
// interruption may be null.
int RunUnattended(const RunRequest& request, PrintingDesktop& desktop, Interruption* interruption);

}  // namespace app
