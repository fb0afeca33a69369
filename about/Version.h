// Version texts of the program and of Windows, and the dialog placement.
#pragma once

#include <cstdint>
#include <string>

#include "TilvaroVersion.h"

namespace about {

constexpr int kVersionMajor = TILVARO_VERSION_MAJOR;
constexpr int kVersionMinor = TILVARO_VERSION_MINOR;
constexpr int kVersionRevision = TILVARO_VERSION_REVISION;

std::wstring ProgramVersionText(int32_t format, int major = kVersionMajor,
                                int minor = kVersionMinor, int revision = kVersionRevision);
int32_t WindowsVersionCode();
std::wstring WindowsVersionText();

// CenterForm's arithmetic: the left (or top) position in twips.
int CenteredPosition(int screenTwips, int windowTwips);
// True when the dialog opens in the top-left corner instead of centred.
bool UseTopLeftCorner(int screenWidthPixels, int screenHeightPixels);

}  // namespace about
