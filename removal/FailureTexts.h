// The texts of the removal and restore failure messages, in one place.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "removal/Backups.h"

namespace removal {

// Registry cleaning: a key or a value that survived.
std::wstring RegistryFailureText(const std::wstring& displayPath, bool wholeKey);
// Deactivation: the backup copy (copyStep) or the deletion failed.
std::wstring DeactivationFailureText(const std::wstring& name, bool copyStep);
// DeleteFileChecked: the full path, the error number and its description.
std::wstring DeletionFailureText(const std::wstring& path, uint32_t error,
                                 const std::wstring& description);
std::wstring RestoreFailureText(const std::wstring& name);
// Why a backup is not put back, as a clause: "weil sie ...".
std::wstring RefusalReason(Refusal refusal);
// Restoration: a backup that is not put back, named with its full path.
std::wstring RefusedBackupText(const std::wstring& path, Refusal refusal);
// The system's description of an error, or the program's own where the
// system has none (Windows XP knows no text for a link it refused).
std::wstring ErrorDescription(uint32_t error, const std::wstring& systemText);
// Banner cache deletion: the folders that could not be removed.
std::wstring FoldersFailureText(const std::vector<std::wstring>& folders);

}  // namespace removal
