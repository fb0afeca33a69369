// Path routines: the system and program folders with their trailing
// backslash, NUL-terminated buffers, whether a file is there.
#include "support/Paths.h"

#include "files/Search.h"

namespace support {

std::wstring SystemDirWithSlash() {
  return WithTrailingSlash(CutAtNul(files::SystemFolderBuffer(1024)));
}

std::wstring AppDirWithSlash() { return WithTrailingSlash(files::ProgramFolder()); }

std::wstring WithTrailingSlash(const std::wstring& text) {
  const bool needsSlash = text.empty() || text.back() != L'\\';
  return needsSlash ? text + L'\\' : text;
}

std::wstring CutAtNul(const std::wstring& text) { return text.substr(0, text.find(L'\0')); }

bool FileExists(const std::wstring& path) {
  if (path.empty()) return false;
  // A failed search (bad name, drive not ready) reads as "no file".
  return !files::FirstMatch(path, files::kFilterNormal).empty();
}

}  // namespace support
