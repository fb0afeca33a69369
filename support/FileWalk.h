// Walking the file system through handles: each folder is opened relative to
// the handle of its parent by its exact name and checked through its own
// handle to be a real folder, never a link, so that no name anywhere on the
// way can lead the program elsewhere, whatever changes between two calls.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Platform.h"

namespace support {

// Whether an open entry is a folder of its own (not a link to one).
bool IsRealFolder(platform::FileRef ref);
// Whether an open entry is a link (a reparse point, folder or file).
bool IsLink(platform::FileRef ref);

// Opens a folder by its full path (trailing backslash allowed) and checks
// that it is a real folder: kErrorReparsePointEncountered when it is a link.
uint32_t OpenRealFolder(const std::wstring& path, platform::FileRefHandle* folder);

// Opens the entry at `relative` (names separated by backslashes) below an
// open folder: every folder on the way must be a real one; the last entry is
// opened as `as` and not checked.
uint32_t OpenBelow(platform::FileRef root, const std::wstring& relative, platform::OpenAs as,
                   platform::FileRefHandle* entry);

// The part of path below folder (which may end in a backslash), or empty
// when path does not lie below it or holds an empty, "." or ".." name.
std::wstring PathBelow(const std::wstring& folder, const std::wstring& path);

}  // namespace support
