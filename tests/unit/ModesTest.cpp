// Which arguments ask for which mode, and for every user's profile.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Modes.h"

namespace {

using app::Mode;

// Words without a leading slash or dash are skipped wherever they stand, so a path split at its
// space falls back to kWindow, while a path part followed by /scan still gives kScan. A switch is
// compared whole, so /scanx is kUnknown, and so is a second mode switch beside the first.
TEST(ModeFromArguments, SlashOrDashAnyCase) {
  const struct {
    std::vector<std::wstring> arguments;
    Mode mode;
  } cases[] = {
      {{}, Mode::kWindow},
      {{L"/scan"}, Mode::kScan},
      {{L"-SCAN"}, Mode::kScan},
      {{L"/Clean"}, Mode::kClean},
      {{L"-restore"}, Mode::kRestore},
      {{L"/?"}, Mode::kUsage},
      {{L"-?"}, Mode::kUsage},
      {{L"/scanx"}, Mode::kUnknown},
      {{L"/"}, Mode::kUnknown},
      {{L"-"}, Mode::kUnknown},
      {{L"/scan", L"/clean"}, Mode::kUnknown},
      // Whatever is not a switch is not meant for the program.
      {{L"scan"}, Mode::kWindow},
      {{L""}, Mode::kWindow},
      {{L"C:\\Users\\Anna\\Downloads\\report.txt"}, Mode::kWindow},
      {{L"C:\\Program", L"Files\\Tools\\Tilvaro.exe"}, Mode::kWindow},
      {{L"C:\\Program", L"/scan"}, Mode::kScan},
      {{L"report.txt", L"-bogus"}, Mode::kUnknown},
      {{L"/scan", L"report.txt", L"-clean"}, Mode::kUnknown},
  };
  for (const auto& c : cases) {
    // The brackets and the word for an empty list keep two rows apart in a failure message: no
    // arguments at all, and one empty argument, shown as [].
    std::wstring shown = c.arguments.empty() ? L"(none)" : L"";
    for (const std::wstring& argument : c.arguments) shown += L"[" + argument + L"]";
    EXPECT_EQ(app::ModeFromArguments(c.arguments), c.mode) << shown;
  }
}

// Both functions read the same list, and AllUsersAsked answers true even where ModeFromArguments
// rejects it, as with /allusers alone or given twice. A true answer therefore doesn't mean that
// the arguments were accepted; the mode has to be checked too.
TEST(AllUsersArguments, BesideAModeOnly) {
  const struct {
    std::vector<std::wstring> arguments;
    Mode mode;
    bool allUsers;
  } cases[] = {
      {{L"/scan", L"/allusers"}, Mode::kScan, true},
      {{L"-ALLUSERS", L"/clean"}, Mode::kClean, true},
      {{L"/restore", L"-AllUsers"}, Mode::kRestore, true},
      {{L"/allusers"}, Mode::kUnknown, true},
      {{L"/allusers", L"/allusers"}, Mode::kUnknown, true},
      {{L"/scan", L"/allusers", L"/clean"}, Mode::kUnknown, true},
      {{L"/scan", L"/alluser"}, Mode::kUnknown, false},
      {{L"/scan", L"allusers"}, Mode::kScan, false},  // not a switch: ignored
      {{L"/scan"}, Mode::kScan, false},
      {{}, Mode::kWindow, false},
  };
  for (const auto& c : cases) {
    std::wstring shown;
    for (const std::wstring& a : c.arguments) shown += a + L" ";
    EXPECT_EQ(app::ModeFromArguments(c.arguments), c.mode) << shown;
    EXPECT_EQ(app::AllUsersAsked(c.arguments), c.allUsers) << shown;
  }
}

}  // namespace
