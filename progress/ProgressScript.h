// Progress scripts: "percent,ms,percent,ms,..." run in the waiting window.
#pragma once

#include <string>
#include <vector>

namespace progress {

struct ProgressStep {
  double percent = 0;
  int ms = 0;
};

// Reads a script into steps; an odd trailing entry is ignored.
std::vector<ProgressStep> ParseProgressScript(const std::wstring& script);
// Reads one entry as a decimal number (blanks ignored, stops at the first
// character that cannot continue the number, no number reads as 0).
double ReadNumber(const std::wstring& entry);

// Shows a fresh waiting window, runs the script and closes the window.
void RunProgressScript(const std::wstring& script);

}  // namespace progress
