// A value from above: a progress bar animates only upwards.
#include "progress/BarSteps.h"

#include <algorithm>

namespace progress {

std::vector<BarMessage> BarMessagesFor(int percent) {
  const int value = std::clamp(percent, 0, 100);
  if (value < 100) return {{BarMessage::kSetPos, value + 1}, {BarMessage::kSetPos, value}};
  return {{BarMessage::kSetRange, 101},
          {BarMessage::kSetPos, 101},
          {BarMessage::kSetPos, 100},
          {BarMessage::kSetRange, 100}};
}

}  // namespace progress
