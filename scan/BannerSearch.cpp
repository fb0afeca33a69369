// The banner search: lists every file and folder below the banner cache into
// the catalogue's BannerFiles and BannerDirs.
#include "platform/Platform.h"
#include "scan/Scan.h"
#include "scan/TargetCatalog.h"
#include "support/Paths.h"

namespace scan {

void SearchFiles(const std::wstring& folder, bool reset) {
  using platform::DirEntry;
  TargetCatalog& c = Catalog();
  if (reset) {
    c.BannerFiles.assign(1, std::wstring());
    c.BannerDirs.assign(1, std::wstring());
  }
  const std::wstring d = support::WithTrailingSlash(folder);

  // The whole folder is listed before any subfolder is searched, so only
  // one listing is ever open. The attributes come with the listing: an entry
  // that vanishes meanwhile is simply listed as it was.
  std::vector<std::wstring> subfolders;
  platform::Fs().FindEntries(d + L"*", [&](const DirEntry& entry) {
    if (entry.name.empty() || entry.name[0] == L'.') return true;  // ".", ".." and dot names
    if (entry.attributes & platform::kAttrVolume) return true;
    std::wstring path = d + entry.name;
    if (entry.attributes & platform::kAttrDirectory) {
      c.BannerDirs.push_back(path);
      // A link is listed, but what it leads to is not the banner cache.
      if (!(entry.attributes & platform::kAttrReparsePoint)) subfolders.push_back(std::move(path));
    } else {
      c.BannerFiles.push_back(std::move(path));
    }
    return true;
  });
  platform::Desk().ProcessPendingMessages();

  // Last listed first, each one completely before the next.
  while (!subfolders.empty()) {
    const std::wstring next = std::move(subfolders.back());
    subfolders.pop_back();
    SearchFiles(next, false);
  }
}

}  // namespace scan
