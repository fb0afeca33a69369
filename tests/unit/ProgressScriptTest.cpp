// Reading progress scripts and running them in the waiting window.
#include <gtest/gtest.h>

#include "progress/ProgressScript.h"
#include "tests/fake/Fakes.h"

namespace {

using fake::ProgressEvent;
using progress::ParseProgressScript;
using progress::ReadNumber;

// Spaces are dropped before reading, so " 1 2 " is 12. Reading then stops at the first character
// that can't continue the number: "1.2.3" gives 1.2 and "0x10" gives 0. Text without a leading
// number is 0, not an error.
TEST(ReadNumber, Table) {
  struct Case {
    const wchar_t* in;
    double out;
  } cases[] = {
      {L"", 0},       {L"100", 100},   {L" 1 2 ", 12}, {L"12.5", 12.5}, {L"abc", 0},
      {L"42abc", 42}, {L"1.2.3", 1.2}, {L"-7", -7},    {L".5", 0.5},    {L"3,", 3},
      {L"+8", 8},     {L"1-2", 1},     {L"0x10", 0},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(ReadNumber(c.in), c.out) << c.in;
}

// Turns the steps into pairs, which can be compared with a literal list in one expectation.
std::vector<std::pair<double, int>> Steps(const std::wstring& script) {
  std::vector<std::pair<double, int>> steps;
  for (const auto& s : ParseProgressScript(script)) steps.emplace_back(s.percent, s.ms);
  return steps;
}

// Fields alternate between percent and milliseconds, and a last percent without a duration is
// dropped. An empty field reads as 0, so ",," has three fields and gives the one step {0, 0}.
TEST(ParseProgressScript, Table) {
  using S = std::vector<std::pair<double, int>>;
  EXPECT_EQ(Steps(L""), S{});
  EXPECT_EQ(Steps(L"50"), S{});
  EXPECT_EQ(Steps(L"10,100,20,600"), (S{{10, 100}, {20, 600}}));
  EXPECT_EQ(Steps(L"10,100,20"), (S{{10, 100}}));
  EXPECT_EQ(Steps(L"abc,100"), (S{{0, 100}}));
  EXPECT_EQ(Steps(L",,"), (S{{0, 0}}));
  // Halves round to the even neighbour: 100.5 becomes 100 but 101.5 becomes 102.
  EXPECT_EQ(Steps(L"10,100.5,10,101.5,10,99.4"), (S{{10, 100}, {10, 102}, {10, 99}}));
  // Held to the bar's range and to durations that cannot hang the call.
  EXPECT_EQ(Steps(L"150,-5,-3,99999999"), (S{{100, 0}, {0, 65535}}));
  // The percent keeps its fraction here; it becomes a whole number only on its way to the window.
  EXPECT_EQ(Steps(L"12.5,10"), (S{{12.5, 10}}));
}

TEST(RunProgressScript, SetsThenWaitsEachStepInAFreshWindow) {
  fake::Fakes fakes;
  progress::RunProgressScript(L"10,100,20,600");
  // Even an empty script opens and closes a window, which is why two are expected below.
  progress::RunProgressScript(L"");
  ASSERT_EQ(fakes.desktop.ProgressWindows().size(), 2u);
  const std::vector<ProgressEvent> expected = {{ProgressEvent::kValue, 10},
                                               {ProgressEvent::kWait, 100},
                                               {ProgressEvent::kValue, 20},
                                               {ProgressEvent::kWait, 600}};
  EXPECT_EQ(fakes.desktop.ProgressWindows()[0].events, expected);
  EXPECT_TRUE(fakes.desktop.ProgressWindows()[0].closed);
  EXPECT_TRUE(fakes.desktop.ProgressWindows()[1].events.empty());
  EXPECT_TRUE(fakes.desktop.ProgressWindows()[1].closed);
}

TEST(RunProgressScript, OutOfRangeValuesAreHeld) {
  fake::Fakes fakes;
  // The three steps are (250, 0), (-4, -100) and (49.6, 1). The first two are held to 100 and 0,
  // the negative wait becomes 0, and 49.6 reaches the bar as 50.
  progress::RunProgressScript(L"250,0,-4,-100,49.6,1");
  const std::vector<ProgressEvent> expected = {
      {ProgressEvent::kValue, 100}, {ProgressEvent::kWait, 0},   {ProgressEvent::kValue, 0},
      {ProgressEvent::kWait, 0},    {ProgressEvent::kValue, 50}, {ProgressEvent::kWait, 1}};
  EXPECT_EQ(fakes.desktop.ProgressWindows().at(0).events, expected);
}

TEST(RunProgressScript, NestedScriptDuringAWaitRunsInItsOwnWindow) {
  fake::Fakes fakes;
  bool nested = false;
  // The fake calls this while a script waits, which stands for a window message that starts
  // another script in the middle of the first.
  fakes.desktop.onPump = [&] {
    if (nested) return;
    // Set before the nested call, because that script waits too and would otherwise start itself
    // again without end.
    nested = true;
    progress::RunProgressScript(L"50,1");
  };
  progress::RunProgressScript(L"10,1,20,1");
  ASSERT_EQ(fakes.desktop.ProgressWindows().size(), 2u);
  // The outer window opened first, so it has index 0. Its two steps still give four events, a
  // value and a wait each, with none added by the nested script.
  EXPECT_EQ(fakes.desktop.ProgressWindows()[0].events.size(), 4u);
  EXPECT_EQ(fakes.desktop.OpenProgressWindowCount(), 0);
}

}  // namespace
