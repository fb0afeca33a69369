// The command line of the program: its arguments split as the shell splits
// them, the mode they ask for, and the usage text that names them.
#pragma once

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

extern const wchar_t kUsageText[];

}  // namespace app
