// The banner search: lists every file and folder below the banner cache into
// the catalogue's BannerFiles and BannerDirs, each also by its folder and
// exact name (BannerFileEntries, BannerDirEntries) for the deletion, which
// goes the same way down. It walks through handles: each
// folder is listed through its own handle and each subfolder opened through
// its parent's by the exact name listed, so a link is listed but never
// entered, and a name that Win32 would trim stays the entry it is.
//
// Whoever may write in the cache can nest folders far deeper than a path
// can name, through opens relative to a folder. So the walk keeps its own
// list of the folders still to be searched instead of calling itself per
// level: the depth of the tree costs memory, never the stack.
#include <vector>

#include "files/Entries.h"
#include "platform/Platform.h"
#include "record/RunRecord.h"
#include "scan/Scan.h"
#include "scan/TargetCatalog.h"
#include "support/Paths.h"

namespace scan {

namespace {

// A subfolder still to be searched: its index in BannerDirs and its name.
struct Subfolder {
  size_t index;
  std::wstring name;
};

// A listed folder whose subfolders are still to be searched: its handle,
// its index in BannerDirs (0: the cache), its path with the backslash, and
// the subfolders left (index and name), in the order listed.
struct Pending {
  platform::FileRefHandle folder;
  size_t index = 0;
  std::wstring path;
  std::vector<Subfolder> subfolders;
};

// Lists one open folder into the catalogue's lists and returns the
// subfolders to search, in the order listed, each by its own index in
// BannerDirs and its name.
std::vector<Subfolder> ListInto(const Pending& listed) {
  TargetCatalog& c = Catalog();
  // The whole folder is listed before any subfolder is searched, so only
  // one listing is ever open. The attributes come with the listing.
  std::vector<platform::DirEntry> entries;
  if (const uint32_t error = files::ListFolder(listed.folder.get(), &entries))
    record::Record().AddFinding(record::Kind::kBannerFolder, record::State::kNotSearched,
                                listed.path, error);
  std::vector<Subfolder> subfolders;
  for (const platform::DirEntry& entry : entries) {
    if (entry.name.empty() || entry.name[0] == L'.') continue;  // dot names
    if (entry.attributes & platform::kAttrVolume) continue;
    if (entry.attributes & platform::kAttrDirectory) {
      c.BannerDirs.push_back(listed.path + entry.name);
      c.BannerDirEntries.push_back({listed.index, entry.name});
      // A link is listed, but what it leads to is not the banner cache.
      if (!(entry.attributes & platform::kAttrReparsePoint))
        subfolders.push_back({c.BannerDirEntries.size() - 1, entry.name});
    } else {
      c.BannerFiles.push_back(listed.path + entry.name);
      c.BannerFileEntries.push_back({listed.index, entry.name});
    }
  }
  platform::Desk().ProcessPendingMessages();
  return subfolders;
}

}  // namespace

void SearchFiles(const std::wstring& folder, bool reset) {
  TargetCatalog& c = Catalog();
  if (reset) {
    c.BannerFiles.assign(1, std::wstring());
    c.BannerDirs.assign(1, std::wstring());
    c.BannerFileEntries.assign(1, files::TreeEntry());
    c.BannerDirEntries.assign(1, files::TreeEntry());
  }
  // A cache that is missing lists nothing; one that is a link, or cannot
  // be opened, lists nothing either, and is told as not searched.
  platform::FileRefHandle handle;
  if (const uint32_t error = files::OpenRealFolder(folder, &handle)) {
    if (!files::IsGone(error))
      record::Record().AddFinding(record::Kind::kBannerCache, record::State::kNotSearched,
                                  support::WithTrailingSlash(folder), error);
    return;
  }

  // Each folder's subfolders from the last listed to the first, each one
  // with everything inside it before the next.
  std::vector<Pending> pending(1);
  pending.back().folder = std::move(handle);
  pending.back().path = support::WithTrailingSlash(folder);
  pending.back().subfolders = ListInto(pending.back());
  while (!pending.empty()) {
    Pending& top = pending.back();
    if (top.subfolders.empty()) {
      pending.pop_back();
      continue;
    }
    const Subfolder sub = std::move(top.subfolders.back());
    top.subfolders.pop_back();
    platform::FileRefHandle opened;
    std::wstring path = top.path + sub.name + L'\\';
    // A folder listed as a real one that cannot be entered now, or that
    // opens as a link (swapped since, or one Wine has no name for), was not
    // searched, and is told. The deletion removes a link as such.
    uint32_t error = platform::Fs().OpenChild(top.folder.get(), sub.name, platform::OpenAs::kFolder,
                                              opened.Receive());
    if (!error && !files::IsRealFolder(opened.get()))
      error = platform::kErrorReparsePointEncountered;
    if (error) {
      record::Record().AddFinding(record::Kind::kBannerFolder, record::State::kNotSearched, path,
                                  error);
      continue;
    }
    // A folder with nothing left to search is closed before going down:
    // a chain of folders holds one open at a time.
    if (top.subfolders.empty()) pending.pop_back();
    pending.push_back({std::move(opened), sub.index, std::move(path), {}});
    pending.back().subfolders = ListInto(pending.back());
  }
}

}  // namespace scan
