// Progress scripts: reads "percent,ms,..." and runs it in the waiting window.
#include "progress/ProgressScript.h"

#include <algorithm>
#include <cmath>

#include "progress/ProgressWindow.h"

namespace progress {

namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; }
bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// The waiting window's timer takes 1 to 65535 ms; 0 returns at once.
constexpr double kLongestStep = 65535;

}  // namespace

double ReadNumber(const std::wstring& entry) {
  double value = 0;
  double scale = 0;  // 0 before the decimal point, then 0.1, 0.01, ...
  bool negative = false;
  bool started = false;  // a sign or a digit has been read
  for (wchar_t c : entry) {
    if (IsBlank(c)) continue;
    if (!started && (c == L'-' || c == L'+')) {
      negative = c == L'-';
      started = true;
    } else if (IsDigit(c)) {
      started = true;
      if (scale == 0) {
        value = value * 10 + (c - L'0');
      } else {
        value += (c - L'0') * scale;
        scale /= 10;
      }
    } else if (c == L'.' && scale == 0) {
      started = true;
      scale = 0.1;
    } else {
      break;
    }
  }
  return negative ? -value : value;
}

std::vector<ProgressStep> ParseProgressScript(const std::wstring& script) {
  std::vector<std::wstring> entries;
  if (!script.empty()) {
    size_t from = 0;
    for (size_t comma; (comma = script.find(L',', from)) != std::wstring::npos; from = comma + 1)
      entries.push_back(script.substr(from, comma - from));
    entries.push_back(script.substr(from));
  }
  std::vector<ProgressStep> steps;
  // Pairs only: an odd last entry is dropped.
  for (size_t i = 0; i + 1 < entries.size(); i += 2) {
    ProgressStep step;
    // The bar's range is 0 to 100; a step never waits below 0 or beyond
    // what the timer can count, so no script can hang the call.
    step.percent = std::clamp(ReadNumber(entries[i]), 0.0, 100.0);
    step.ms =
        static_cast<int>(std::nearbyint(std::clamp(ReadNumber(entries[i + 1]), 0.0, kLongestStep)));
    steps.push_back(step);
  }
  return steps;
}

void RunProgressScript(const std::wstring& script) {
  const std::vector<ProgressStep> steps = ParseProgressScript(script);
  std::unique_ptr<ProgressWindow> window = OpenProgressWindow();
  for (const ProgressStep& step : steps) {
    window->SetValue(static_cast<int>(std::nearbyint(step.percent)));
    window->Wait(step.ms);
  }
}

}  // namespace progress
