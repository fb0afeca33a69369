// The program's folders as Windows names them, and the one search by a path:
// FindFirstFile's, for what only a pattern names (the help page beside the
// program, the backup folder the start makes). Everything else is reached
// through handles (Entries.h).
#pragma once

#include <cstdint>
#include <string>

namespace files {

// Attribute filters of the first-match search: an entry passes when its
// attributes, apart from read-only, archive and normal, are all in the
// filter.
constexpr uint32_t kFilterNormal = 0;  // no attributes, or read-only/archive
constexpr uint32_t kFilterDirectory = 16;
constexpr uint32_t kFilterAll = 55;  // read-only+hidden+system+directory+archive
bool PassesFilter(uint32_t attributes, uint32_t filter);
// Whether a search for normal files sees an entry of these attributes:
// read-only, archive and the newer bits (reparse point, compressed, ...)
// pass; hidden, system, volume labels and folders do not.
inline bool SeenAsNormal(uint32_t attributes) { return PassesFilter(attributes, kFilterNormal); }

// Name of the first entry that matches pattern and passes the attribute
// filter, or the empty text. A pattern ending in a backslash stands for all
// entries of that folder. *error receives the failure of the search itself
// (0 when it ran, also when nothing matched).
std::wstring FirstMatch(const std::wstring& pattern, uint32_t filter, uint32_t* error = nullptr);

// The system folder as Windows writes it into a buffer of that size, and
// the folder the program was started from.
std::wstring SystemFolderBuffer(uint32_t size);
std::wstring ProgramFolder();

}  // namespace files
