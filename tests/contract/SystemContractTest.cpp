// System contract: the current time, and date and time as text in the
// user's formats (both worlds use the German ones, dd.MM.yyyy and HH:mm:ss);
// the lock of the runs over every profile.
#include <gtest/gtest.h>

#include <thread>

#include "ContractWorld.h"
#include "platform/Platform.h"

namespace {

using platform::Sys;

TEST(SystemContract, DateAndTimeInTheUsersFormats) {
  auto world = contract::MakeWorld();
  struct Case {
    platform::LocalTime time;
    const wchar_t* date;
    const wchar_t* clock;
  };
  // Fields run year, month, day, hour, minute, second, so {2026, 1, 5, 7, 8, 9} must give
  // 05.01.2026 and 07:08:09: day first, each single digit padded with a zero. The other rows cover
  // the last second of a year, a leap day and midnight as 00:00:00.
  const Case cases[] = {
      {{2002, 3, 12, 14, 3, 22}, L"12.03.2002", L"14:03:22"},
      {{2026, 1, 5, 7, 8, 9}, L"05.01.2026", L"07:08:09"},
      {{1999, 12, 31, 23, 59, 59}, L"31.12.1999", L"23:59:59"},
      {{2000, 2, 29, 0, 0, 0}, L"29.02.2000", L"00:00:00"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.date, Sys().DateText(c.time));
    EXPECT_EQ(c.clock, Sys().TimeText(c.time));
  }
}

TEST(SystemContract, NowIsAValidLocalTime) {
  auto world = contract::MakeWorld();
  const platform::LocalTime now = Sys().Now();
  // The current time has no fixed expected value, so only ranges are checked; months count from 1,
  // not from 0 as in struct tm.
  EXPECT_GE(now.year, 2001);
  EXPECT_TRUE(now.month >= 1 && now.month <= 12);
  EXPECT_TRUE(now.day >= 1 && now.day <= 31);
  EXPECT_TRUE(now.hour >= 0 && now.hour <= 23);
  EXPECT_TRUE(now.minute >= 0 && now.minute <= 59);
  EXPECT_TRUE(now.second >= 0 && now.second <= 59);
  EXPECT_FALSE(Sys().DateText(now).empty());
}

TEST(SystemContract, ErrorTextHasNoTrailingLineBreak) {
  auto world = contract::MakeWorld();
  for (uint32_t code : {platform::kErrorAccessDenied, platform::kErrorSharingViolation}) {
    const std::wstring text = Sys().ErrorText(code);
    // Stops the test on an empty text, since back() on an empty string is undefined.
    ASSERT_FALSE(text.empty()) << code;
    // Only the last character is checked, so a break inside the text would pass.
    EXPECT_NE(L'\n', text.back());
    EXPECT_NE(L'\r', text.back());
    EXPECT_NE(L' ', text.back());
  }
}

// The files written for administrators are UTF-8: umlauts, a character
// beyond the first plane, and the byte-order mark.
TEST(SystemContract, TextsBecomeUtf8) {
  auto world = contract::MakeWorld();
  EXPECT_EQ(
      "\xEF\xBB\xBF"
      "Gel\xC3\xB6scht \xE2\x82\xAC \xF0\x9F\x98\x80",
      Sys().Utf8(L"\xFEFFGel\u00F6scht \u20AC \U0001F600"));
  EXPECT_EQ("", Sys().Utf8(L""));
  EXPECT_FALSE(Sys().ComputerName().empty());
}

// One holder at a time; another run (a thread of its own here, as Windows
// gives a mutex to a thread) finds it busy, and takes it once it is let go.
TEST(SystemContract, TheRunLockHasOneHolderAtATime) {
  auto world = contract::MakeWorld();
  using platform::LockTaken;
  const auto anotherRun = [] {
    LockTaken taken = LockTaken::kUnguarded;
    std::thread([&] {
      platform::RunLockHandle lock;
      taken = Sys().TakeRunLock(0, lock.Receive());
    }).join();
    return taken;
  };
  platform::RunLockHandle lock;
  ASSERT_EQ(LockTaken::kYes, Sys().TakeRunLock(0, lock.Receive()));
  EXPECT_TRUE(lock);
  EXPECT_EQ(LockTaken::kBusy, anotherRun());
  lock.Reset();
  EXPECT_EQ(LockTaken::kYes, anotherRun());
  EXPECT_EQ(LockTaken::kYes, anotherRun());
}

}  // namespace
