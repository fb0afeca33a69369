// The program's folders and the first-match search by path.
#include "files/Search.h"

#include "files/Entries.h"
#include "platform/Platform.h"

namespace files {

bool PassesFilter(uint32_t attributes, uint32_t filter) {
  // Read-only, archive, normal and the newer bits never keep an entry out,
  // so a linked folder (directory + reparse point) counts as a folder.
  constexpr uint32_t kFilteredAttributes = platform::kAttrHidden | platform::kAttrSystem |
                                           platform::kAttrVolume | platform::kAttrDirectory;
  return (attributes & kFilteredAttributes & ~filter) == 0;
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
  // No matching name, or no folder of the pattern, is nothing there.
  if (error) *error = IsGone(result) ? 0 : result;
  return match;
}

std::wstring SystemFolderBuffer(uint32_t size) {
  return platform::Fs().SystemDirectoryBuffer(size);
}

std::wstring ProgramFolder() { return platform::Fs().ProgramDir(); }

}  // namespace files
