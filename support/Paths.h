// Path and file routines: the system and program folders, trailing
// backslashes, NUL-terminated buffers and the first-match file search.
#pragma once

#include <cstdint>
#include <string>

namespace support {

// Attribute filters of the first-match search.
constexpr uint32_t kFilterNormal = 0;  // no attributes, or read-only/archive
constexpr uint32_t kFilterDirectory = 16;
constexpr uint32_t kFilterAll = 55;  // read-only+hidden+system+directory+archive

std::wstring SystemDirWithSlash();
std::wstring AppDirWithSlash();
std::wstring WithTrailingSlash(const std::wstring& text);
std::wstring CutAtNul(const std::wstring& text);
bool FileExists(const std::wstring& path);

// Name of the first entry that matches pattern and passes the attribute
// filter, or the empty text. A pattern ending in a backslash stands for all
// entries of that folder. Entries pass when their attributes, apart from
// read-only, archive and normal, are all in the filter. *error receives the
// failure of the search itself (0 when it ran, also when nothing matched).
std::wstring FirstMatch(const std::wstring& pattern, uint32_t filter, uint32_t* error = nullptr);

}  // namespace support
