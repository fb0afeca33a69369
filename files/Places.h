// The folders a command works in: the system folder, UndoDlls beside the
// program and the banner cache ADCACHE. A command opens each place it needs
// once, through the checked walk, and hands it down; every step below
// reaches its entries by their exact names relative to that handle, never
// by a path of its own. So the folder the command looked at is the folder
// it changes, however the paths around it change meanwhile.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Platform.h"

namespace files {

// One place: its open handle, or why it could not be opened.
struct Place {
  platform::FileRefHandle folder;
  uint32_t error = 0;
  platform::FileRef get() const { return folder.get(); }
};

// Opens the folder at a full path (a trailing backslash allowed) as a real
// folder: kErrorReparsePointEncountered when it is a link.
Place OpenPlace(const std::wstring& path);
// Opens the folder of that exact name inside an open place the same way;
// the place's own error when it is not open.
Place OpenPlace(const Place& parent, const std::wstring& name);

}  // namespace files
