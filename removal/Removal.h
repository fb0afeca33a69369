// The commands that change the system. Each returns false when the user
// chose to end the program at once (Cancel in a failure message that ends
// the program); the caller then stops without any further step.
#pragma once

#include <cstdint>
#include <string>

namespace removal {

bool CleanRegistry();
bool DeactivateDlls();
bool RestoreDlls();
bool DeleteBannerFiles();
// Clears the attributes of one file and deletes it, telling the user when
// it cannot.
bool DeleteFileChecked(const std::wstring& path);
// The deletion message of DeleteFileChecked for path and the platform's
// error code; false when the user chose Cancel.
bool ReportDeletionFailure(const std::wstring& path, uint32_t error);

}  // namespace removal
