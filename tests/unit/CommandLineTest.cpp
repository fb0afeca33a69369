// The command line split as the shell splits it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace {

// The program name is dropped first; unquoted, it ends at the first blank, so C:\Program
// Files\Tilvaro.exe leaves Files\Tilvaro.exe as an argument. Backslashes count as escapes only
// before a quote: in "a\\" the pair yields one backslash and the quote closes, giving a\.
TEST(SplitCommandLine, AsTheShellSplitsIt) {
  const struct {
    const wchar_t* line;
    std::vector<std::wstring> arguments;
  } cases[] = {
      {L"Tilvaro.exe", {}},
      {L"\"C:\\Program Files\\Tilvaro.exe\"  /scan", {L"/scan"}},
      {L"C:\\Tools\\Tilvaro.exe -clean\t/x", {L"-clean", L"/x"}},
      {L"C:\\Program Files\\Tilvaro.exe", {L"Files\\Tilvaro.exe"}},
      {L"t.exe \"C:\\My Files\\a b.txt\"", {L"C:\\My Files\\a b.txt"}},
      {L"t.exe \"\" x", {L"", L"x"}},
      {L"t.exe a\\\\b \\\"/scan\\\"", {L"a\\\\b", L"\"/scan\""}},
      {L"t.exe \"a\\\\\" b", {L"a\\", L"b"}},
      {L"t.exe \"say \"\"hi\"\"\"", {L"say \"hi\""}},
      {L"t.exe ab\"c d\"e", {L"abc de"}},
      {L"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(app::SplitCommandLine(c.line), c.arguments) << c.line;
}

}  // namespace
