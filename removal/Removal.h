// The commands that change the system, and the deletions they share. Each
// command says whether the program goes on or ends at once (Cancel in a
// message whose Cancel ends the program); the caller then stops without any
// further step.
#pragma once

#include <cstdint>
#include <string>

namespace removal {

enum class Next { kGoOn, kEndProgram };

Next CleanRegistry();
Next DeactivateDlls();
Next RestoreDlls();
Next DeleteBannerFiles();

// Deletes one file (files::DeleteAtPath) and tells the user when it
// cannot.
Next DeleteFileChecked(const std::wstring& path);
// The deletion message of DeleteFileChecked for path and the platform's
// error code.
Next ReportDeletionFailure(const std::wstring& path, uint32_t error);

}  // namespace removal
