// Version texts of the program and of Windows, and the placement arithmetic
// of the about dialog.
#include "about/Version.h"

#include "platform/Platform.h"
#include "support/Text.h"

namespace about {

using namespace std::string_view_literals;

namespace {

// revision / 100 to the nearest whole number, halves to the even neighbour.
int HundredsRoundedToEven(int revision) {
  int hundreds = revision / 100;
  const int rest = revision % 100;
  if (rest > 50 || (rest == 50 && hundreds % 2 == 1)) ++hundreds;
  return hundreds;
}

}  // namespace

std::wstring ProgramVersionText(int32_t format, int major, int minor, int revision) {
  std::wstring revisionPart;
  if (format & 0x100) {
    // A letter only from revision 100 on: a for 1xx, b for 2xx, ...
    const int code = 96 + HundredsRoundedToEven(revision);
    if (revision >= 100 && code <= 0xFF) revisionPart = static_cast<wchar_t>(code);
  } else {
    revisionPart = support::Concat({L"."sv, support::Decimal(revision)});
  }
  const std::wstring core =
      support::Concat({support::Decimal(major), L"."sv, support::Decimal(minor), revisionPart});
  switch (format & 0xFF) {
    case 0:
      return support::Concat({L" (V"sv, core, L")"sv});
    case 1:
      return core;
    default:
      return {};
  }
}

int32_t WindowsVersionCode() {
  // A failed call leaves the record zero, which reads as 0.0.0.
  platform::OsVersion version;
  platform::Sys().GetVersion(&version);
  // Windows 95, 98 and Me already pack major, minor and build this way.
  if (version.platformId == 1) return static_cast<int32_t>(version.build);
  return static_cast<int32_t>(((version.major & 0xFF) << 24) | ((version.minor & 0xFF) << 16) |
                              (version.build & 0xFFFF));
}

std::wstring WindowsVersionText() {
  const uint32_t code = static_cast<uint32_t>(WindowsVersionCode());
  return support::Concat({support::Decimal(code >> 24), L"."sv,
                          support::Decimal((code >> 16) & 0xFF), L"."sv,
                          support::Decimal(code & 0xFFFF)});
}

int CenteredPosition(int screenTwips, int windowTwips) {
  return (screenTwips - windowTwips) / 2;  // towards zero, also when negative
}

bool UseTopLeftCorner(int screenWidthPixels, int screenHeightPixels) {
  return screenHeightPixels <= 480 || screenWidthPixels <= 640;
}

}  // namespace about
