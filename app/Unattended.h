// Unattended use from a command line: the scan, the clean-up and the
// restoration without any window, their boxes and the report printed.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace app {

enum class Mode { kWindow, kScan, kClean, kRestore, kUsage, kUnknown };

// The arguments after the program's name in a command line, split as
// CommandLineToArgvW splits them (blanks separate, quotes group, backslashes
// escape only quotes), without asking shell32 for it.
std::vector<std::wstring> SplitCommandLine(const wchar_t* commandLine);

// The mode that the arguments (without the program's name) ask for:
// "/scan", "-scan", "/SCAN" ... . Only an argument starting with '/' or '-'
// is a switch; without a switch it is the window, whatever else is given.
Mode ModeFromArguments(const std::vector<std::wstring>& arguments);

// Whether the arguments ask for all users' profiles ("/allusers", "-ALLUSERS"
// ...), which ModeFromArguments passes over beside a mode.
bool AllUsersAsked(const std::vector<std::wstring>& arguments);

// Exit codes.
constexpr int kExitClean = 0;      // nothing found, or all done
constexpr int kExitTraces = 1;     // traces found or left, or backups not restored
constexpr int kExitCannotRun = 2;  // the work could not run, or an unknown argument

// Where the text goes, line breaks as CR LF.
using Print = std::function<void(const std::wstring& text)>;

extern const wchar_t kUsageText[];

// Runs a mode other than kWindow with the installed platform and prints
// through print, which is installed as the desktop meanwhile. Returns the
// exit code.
int RunUnattended(Mode mode, const Print& print);

// How a run hears of a request to end it (Ctrl+C in its console), and tells
// while it holds users' hives loaded, which it unloads before it ends.
class Interruption {
 public:
  virtual ~Interruption() = default;
  virtual bool Requested() = 0;
  virtual void HoldingHives(bool holding) = 0;
};

// The same, and with allUsers the HKEY_CURRENT_USER targets in every user
// profile's hive. A requested end stops the run between its steps, after
// the hives are unloaded. interruption may be null.
int RunUnattended(Mode mode, bool allUsers, const Print& print, Interruption* interruption);

}  // namespace app
