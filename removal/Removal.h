// The commands that change the system, and the deletions they share. Each
// command says whether the program goes on or ends at once (Cancel in a
// message whose Cancel ends the program); the caller then stops without any
// further step.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Platform.h"

namespace removal {

enum class Next { kGoOn, kEndProgram };

Next CleanRegistry();
Next DeactivateDlls();
Next RestoreDlls();
Next DeleteBannerFiles();

// Deletes the open file (opened to be deleted, through its folder) and
// tells the user, by the file's path, when it cannot. `refused` is the
// error of an open for deletion that failed: the file then stays, and that
// error is told.
Next DeleteFileChecked(platform::FileRefHandle&& file, uint32_t refused, const std::wstring& path);
// The deletion message of DeleteFileChecked for path and the platform's
// error code.
Next ReportDeletionFailure(const std::wstring& path, uint32_t error);

}  // namespace removal
