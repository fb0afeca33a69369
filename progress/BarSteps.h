// The messages that put a value on the waiting window's bar so that it shows
// at once. With visual styles (Vista and later) a progress bar glides up to
// a higher value, showing values in between and, on a short last step, never
// a full bar; it jumps when it is set back. So each value is reached from
// one above it, and 100 from 101 of a range widened for that moment.
#pragma once

#include <vector>

namespace progress {

struct BarMessage {
  enum Kind { kSetRange, kSetPos } kind;  // PBM_SETRANGE32 (0 to value), PBM_SETPOS
  int value;
  bool operator==(const BarMessage&) const = default;
};

// The messages that show percent (0 to 100) directly.
std::vector<BarMessage> BarMessagesFor(int percent);

}  // namespace progress
