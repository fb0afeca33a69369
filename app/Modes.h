// What the arguments ask for: the window or one of the unattended modes,
// every user's profile beside it, and the usage text that names them.
#pragma once

#include <string>
#include <vector>

namespace app {

enum class Mode { kWindow, kScan, kClean, kRestore, kUsage, kUnknown };

// The mode that the arguments (without the program's name) ask for:
// "/scan", "-scan", "/SCAN" ... . Only an argument starting with '/' or '-'
// is a switch; without a switch it is the window, whatever else is given.
Mode ModeFromArguments(const std::vector<std::wstring>& arguments);

// Whether the arguments ask for all users' profiles ("/allusers", "-ALLUSERS"
// ...), which ModeFromArguments passes over beside a mode.
bool AllUsersAsked(const std::vector<std::wstring>& arguments);

// The file a switch with a value names ("/log:C:\logs\pc.log", "-CSV:..."):
// *given tells whether the switch stands there at all; the value may then
// still be empty, which ModeFromArguments takes for an unknown switch.
std::wstring SwitchValue(const std::vector<std::wstring>& arguments, const wchar_t* name,
                         bool* given);

// Printed for "/?" and for anything the program does not know.
extern const std::wstring kUsageText;

}  // namespace app
