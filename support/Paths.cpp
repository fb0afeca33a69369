// Path and file routines: the system and program folders with their trailing
// backslash, NUL-terminated buffers, and the first-match file search.
#include "support/Paths.h"

#include "platform/Platform.h"

namespace support {

namespace {

// Attributes that the filter decides on. Read-only, archive, normal and the
// newer bits (reparse point, compressed, ...) never keep an entry out, so a
// linked folder (directory + reparse point) counts as a folder.
constexpr uint32_t kFilteredAttributes = platform::kAttrHidden | platform::kAttrSystem |
                                         platform::kAttrVolume | platform::kAttrDirectory;

bool PassesFilter(uint32_t attributes, uint32_t filter) {
  return (attributes & kFilteredAttributes & ~filter) == 0;
}

// "Nothing there" rather than a failure: no matching name, or a folder of
// the pattern that does not exist.
bool IsNoMatch(uint32_t error) {
  return error == platform::kErrorSuccess || error == platform::kErrorFileNotFound ||
         error == platform::kErrorPathNotFound;
}

}  // namespace

std::wstring SystemDirWithSlash() {
  return WithTrailingSlash(CutAtNul(platform::Fs().SystemDirectoryBuffer(1024)));
}

std::wstring AppDirWithSlash() { return WithTrailingSlash(platform::Fs().ProgramDir()); }

std::wstring WithTrailingSlash(const std::wstring& text) {
  const bool needsSlash = text.empty() || text.back() != L'\\';
  return needsSlash ? text + L'\\' : text;
}

std::wstring CutAtNul(const std::wstring& text) { return text.substr(0, text.find(L'\0')); }

bool FileExists(const std::wstring& path) {
  if (path.empty()) return false;
  // A failed search (bad name, drive not ready) reads as "no file".
  return !FirstMatch(path, kFilterNormal).empty();
}

std::wstring FirstMatch(const std::wstring& pattern, uint32_t filter, uint32_t* error) {
  std::wstring search = pattern;
  if (!search.empty() && search.back() == L'\\') search += L'*';

  std::wstring match;
  const uint32_t result = platform::Fs().FindEntries(search, [&](const platform::DirEntry& e) {
    if (!PassesFilter(e.attributes, filter)) return true;
    match = e.name;
    return false;
  });
  if (error) *error = IsNoMatch(result) ? 0 : result;
  return match;
}

}  // namespace support
