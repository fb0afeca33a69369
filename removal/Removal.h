// The commands that change the system, and the deletions they share. Each
// command says whether the program goes on or ends at once (Cancel in a
// message whose Cancel ends the program); the caller then stops without any
// further step.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Files.h"

namespace removal {

enum class Next { kGoOn, kEndProgram };

Next CleanRegistry();
Next DeactivateDlls();
Next RestoreDlls();
Next DeleteBannerFiles();

// Deletes one file and tells the user when it cannot. The file is opened
// through its folder by its exact name; a link goes as the link.
Next DeleteFileChecked(const std::wstring& path);
// The deletion message of DeleteFileChecked for path and the platform's
// error code.
Next ReportDeletionFailure(const std::wstring& path, uint32_t error);
// Deletes an open entry: a link as the link, a file of several names
// without touching the attributes they share; read-only cleared only for
// the deletion and put back when it fails. 0 or the error.
uint32_t DeleteEntry(platform::FileRef entry);

}  // namespace removal
