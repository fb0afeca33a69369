// The command line of the program: its arguments split as the shell splits
// them.
#pragma once

#include <string>
#include <vector>

namespace app {

// The arguments after the program's name in a command line, split as
// CommandLineToArgvW splits them (blanks separate, quotes group, backslashes
// escape only quotes), without asking shell32 for it.
std::vector<std::wstring> SplitCommandLine(const wchar_t* commandLine);

}  // namespace app
