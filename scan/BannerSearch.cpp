// The banner search: lists every file and folder below the banner cache into
// the catalogue's BannerFiles and BannerDirs. It walks through handles: each
// folder is listed through its own handle and each subfolder opened through
// its parent's by the exact name listed, so a link is listed but never
// entered, and a name that Win32 would trim stays the entry it is.
#include "platform/Platform.h"
#include "scan/Scan.h"
#include "scan/TargetCatalog.h"
#include "support/Entries.h"
#include "support/Paths.h"

namespace scan {

namespace {

// Lists one open folder whose path (with its backslash) is d, then searches
// its subfolders.
void SearchFolder(platform::FileRef folder, const std::wstring& d) {
  TargetCatalog& c = Catalog();
  // The whole folder is listed before any subfolder is searched, so only
  // one listing is ever open. The attributes come with the listing.
  std::vector<platform::DirEntry> entries;
  support::ListFolder(folder, &entries);
  std::vector<std::wstring> subfolders;
  for (const platform::DirEntry& entry : entries) {
    if (entry.name.empty() || entry.name[0] == L'.') continue;  // dot names
    if (entry.attributes & platform::kAttrVolume) continue;
    if (entry.attributes & platform::kAttrDirectory) {
      c.BannerDirs.push_back(d + entry.name);
      // A link is listed, but what it leads to is not the banner cache.
      if (!(entry.attributes & platform::kAttrReparsePoint)) subfolders.push_back(entry.name);
    } else {
      c.BannerFiles.push_back(d + entry.name);
    }
  }
  platform::Desk().ProcessPendingMessages();

  // Last listed first, each one completely before the next.
  while (!subfolders.empty()) {
    const std::wstring name = std::move(subfolders.back());
    subfolders.pop_back();
    platform::FileRefHandle sub;
    if (platform::Fs().OpenChild(folder, name, platform::OpenAs::kFolder, sub.Receive()) == 0 &&
        support::IsRealFolder(sub.get()))
      SearchFolder(sub.get(), d + name + L'\\');
  }
}

}  // namespace

void SearchFiles(const std::wstring& folder, bool reset) {
  TargetCatalog& c = Catalog();
  if (reset) {
    c.BannerFiles.assign(1, std::wstring());
    c.BannerDirs.assign(1, std::wstring());
  }
  // A cache that is missing, or is itself a link, lists nothing.
  platform::FileRefHandle handle;
  if (support::OpenRealFolder(folder, &handle) != 0) return;
  SearchFolder(handle.get(), support::WithTrailingSlash(folder));
}

}  // namespace scan
