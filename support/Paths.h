// Path routines: the system and program folders, trailing backslashes,
// NUL-terminated buffers, and whether a normal file is there (the first-match
// search of files/Search.h).
#pragma once

#include <cstdint>
#include <string>

namespace support {

std::wstring SystemDirWithSlash();
std::wstring AppDirWithSlash();
std::wstring WithTrailingSlash(const std::wstring& text);
std::wstring CutAtNul(const std::wstring& text);
bool FileExists(const std::wstring& path);

}  // namespace support
