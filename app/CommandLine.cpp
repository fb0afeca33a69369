// The command line split as the shell splits it, but without shell32, which
// the program loads only when it opens something (win32/SystemDlls_win.cpp).
#include "app/CommandLine.h"

namespace app {

std::vector<std::wstring> SplitCommandLine(const wchar_t* commandLine) {
  std::vector<std::wstring> arguments;
  if (!commandLine) return arguments;
  const wchar_t* p = commandLine;
  const auto blank = [](wchar_t c) { return c == L' ' || c == L'\t'; };
  // The program's name: up to the closing quote, or up to the first blank.
  if (*p == L'"') {
    ++p;
    while (*p && *p != L'"') ++p;
    if (*p) ++p;
  } else {
    while (*p && !blank(*p)) ++p;
  }
  for (;;) {
    while (blank(*p)) ++p;
    if (!*p) break;
    std::wstring argument;
    bool quoted = false;
    while (*p && (quoted || !blank(*p))) {
      if (*p == L'\\') {
        size_t backslashes = 0;
        while (*p == L'\\') ++backslashes, ++p;
        if (*p != L'"') {
          argument.append(backslashes, L'\\');
          continue;
        }
        // 2n backslashes and a quote: n of them, and the quote groups;
        // 2n+1: n of them and a quote of the text.
        argument.append(backslashes / 2, L'\\');
        if (backslashes % 2) {
          argument += L'"';
          ++p;
        }
        continue;
      }
      if (*p == L'"') {
        // Two quotes inside quotes stand for one.
        if (quoted && p[1] == L'"') {
          argument += L'"';
          p += 2;
        } else {
          quoted = !quoted;
          ++p;
        }
        continue;
      }
      argument += *p++;
    }
    arguments.push_back(argument);
  }
  return arguments;
}

}  // namespace app
