// The waiting window's bar: every value is reached from above, so that a
// themed bar shows it at once, and 100 ends as a full bar of range 100.
#include <gtest/gtest.h>

#include "progress/BarSteps.h"

namespace {

using progress::BarMessage;
using progress::BarMessagesFor;

TEST(BarMessagesFor, EachValueFromAboveAndAFullBarAtTheEnd) {
  const struct {
    int percent;
    std::vector<BarMessage> messages;
  } cases[] = {
      {0, {{BarMessage::kSetPos, 1}, {BarMessage::kSetPos, 0}}},
      {44, {{BarMessage::kSetPos, 45}, {BarMessage::kSetPos, 44}}},
      {99, {{BarMessage::kSetPos, 100}, {BarMessage::kSetPos, 99}}},
      {100,
       {{BarMessage::kSetRange, 101},
        {BarMessage::kSetPos, 101},
        {BarMessage::kSetPos, 100},
        {BarMessage::kSetRange, 100}}},
      {250,
       {{BarMessage::kSetRange, 101},
        {BarMessage::kSetPos, 101},
        {BarMessage::kSetPos, 100},
        {BarMessage::kSetRange, 100}}},
      {-5, {{BarMessage::kSetPos, 1}, {BarMessage::kSetPos, 0}}},
  };
  for (const auto& c : cases) EXPECT_EQ(BarMessagesFor(c.percent), c.messages) << c.percent;
}

}  // namespace
