// The banner search: lists every file and folder below the banner cache into
// the catalogue's BannerFiles and BannerDirs, each by the folder that holds
// it and its exact name, as the deletion goes the same way down. It walks
// through handles: each folder is listed through its own handle and each
// subfolder opened through its parent's by the exact name listed, so a link
// is listed but never entered, and a name that Win32 would trim stays the
// entry it is.
//
// Whoever may write in the cache can nest folders far deeper than a path
// can name, through opens relative to a folder. So the walk keeps its own
// list of the folders still to be searched instead of calling itself per
// level, and an entry keeps only its own name: the depth of the tree costs
// neither the stack nor memory per entry. Whoever may write there can also
// fill it without end: the search stops at a bound.
#include <vector>

#include "files/Entries.h"
#include "platform/Platform.h"
#include "record/RunRecord.h"
#include "scan/Scan.h"
#include "scan/TargetCatalog.h"
#include "support/Text.h"

namespace scan {

using namespace std::string_view_literals;

namespace {

// A folder of the cache as a line shows it, with its backslash.
std::wstring FolderPath(size_t folder) {
  return folder ? BannerPath(Catalog().BannerDirs, folder) + L'\\' : Catalog().BannerCacheDir;
}

// A listed folder whose subfolders are still to be searched: its handle
// (owned, but for the cache's, which is its place's), its index in
// BannerDirs (0: the cache), and the indexes of the subfolders left, in the
// order listed.
struct Pending {
  platform::FileRefHandle owned;
  platform::FileRef folder = 0;
  size_t index = 0;
  std::vector<size_t> subfolders;
};

// Lists one open folder into the catalogue's lists and notes the subfolders
// to search, each by its index in BannerDirs. False when the lists have
// reached their bound.
bool ListInto(Pending* listed) {
  TargetCatalog& c = Catalog();
  // The whole folder is listed before any subfolder is searched, so only
  // one listing is ever open. The attributes come with the listing.
  bool full = false;
  const uint32_t error = files::ListFolder(listed->folder, [&](const platform::DirEntry& entry) {
    if (entry.name.empty() || entry.name[0] == L'.') return true;  // dot names
    if (entry.attributes & platform::kAttrVolume) return true;
    if (c.BannerFiles.size() + c.BannerDirs.size() - 2 >= c.MostBannerEntries) {
      full = true;
      return false;
    }
    if (entry.attributes & platform::kAttrDirectory) {
      c.BannerDirs.push_back({listed->index, entry.name});
      // A link is listed, but what it leads to is not the banner cache.
      if (!(entry.attributes & platform::kAttrReparsePoint))
        listed->subfolders.push_back(c.BannerDirs.size() - 1);
    } else {
      c.BannerFiles.push_back({listed->index, entry.name});
    }
    return true;
  });
  if (full) return false;
  if (error)
    record::Record().AddFinding(record::Kind::kBannerFolder, record::State::kNotSearched,
                                FolderPath(listed->index), error);
  platform::Desk().ProcessPendingMessages();
  return true;
}

// Lists the cache below its open handle; false when the lists have reached
// their bound.
bool ListTree(platform::FileRef cache) {
  TargetCatalog& c = Catalog();
  // Each folder's subfolders from the last listed to the first, each one
  // with everything inside it before the next.
  std::vector<Pending> pending(1);
  pending.back().folder = cache;
  if (!ListInto(&pending.back())) return false;
  while (!pending.empty()) {
    Pending& top = pending.back();
    if (top.subfolders.empty()) {
      pending.pop_back();
      continue;
    }
    const size_t sub = top.subfolders.back();
    top.subfolders.pop_back();
    platform::FileRefHandle opened;
    // A folder listed as a real one that cannot be entered now, or that
    // opens as a link (swapped since, or one Wine has no name for), was not
    // searched, and is told. The deletion removes a link as such.
    if (const uint32_t error =
            files::OpenRealSubfolder(top.folder, c.BannerDirs[sub].name, &opened)) {
      record::Record().AddFinding(record::Kind::kBannerFolder, record::State::kNotSearched,
                                  FolderPath(sub), error);
      continue;
    }
    // A folder with nothing left to search is closed before going down:
    // a chain of folders holds one open at a time.
    if (top.subfolders.empty()) pending.pop_back();
    const platform::FileRef folder = opened.get();
    pending.push_back({std::move(opened), folder, sub, {}});
    if (!ListInto(&pending.back())) return false;
  }
  return true;
}

}  // namespace

std::wstring BannerPath(const std::vector<files::TreeEntry>& list, size_t k) {
  const TargetCatalog& c = Catalog();
  if (k == 0 || k >= list.size()) return {};
  // The names from the entry up to the cache; each folder stands after the
  // one that holds it, so the way up ends.
  std::vector<const std::wstring*> names{&list[k].name};
  size_t length = c.BannerCacheDir.size() + list[k].name.size();
  for (size_t at = list[k].folder; at != 0 && at < c.BannerDirs.size() && length <= kLongestPath;
       at = c.BannerDirs[at].folder < at ? c.BannerDirs[at].folder : 0) {
    names.push_back(&c.BannerDirs[at].name);
    length += c.BannerDirs[at].name.size() + 1;
  }
  // No path of Windows is longer: the folders between the cache and the
  // entry are then shown as one "…".
  if (length > kLongestPath) return support::Concat({c.BannerCacheDir, L"…\\", list[k].name});
  std::wstring path;
  path.reserve(length);
  path = c.BannerCacheDir;
  for (size_t i = names.size(); i-- > 0;) {
    path += *names[i];
    if (i) path += L'\\';
  }
  return path;
}

void SearchFiles(const std::wstring& folder, bool reset) {
  SearchFiles(files::OpenPlace(folder), reset);
}

void SearchFiles(const files::Place& cache, bool reset) {
  TargetCatalog& c = Catalog();
  if (reset) {
    c.BannerFiles.assign(1, files::TreeEntry());
    c.BannerDirs.assign(1, files::TreeEntry());
  }
  // A cache that is missing lists nothing; one that is a link, or cannot
  // be opened, lists nothing either, and is told as not searched.
  if (cache.error) {
    if (!files::IsGone(cache.error))
      record::Record().AddFinding(record::Kind::kBannerCache, record::State::kNotSearched,
                                  c.BannerCacheDir, cache.error);
    return;
  }
  if (ListTree(cache.get())) return;
  // A cache beyond the bound is not searched: nothing of it is listed, so
  // nothing of it is deleted, and the run says why.
  c.BannerFiles.assign(1, files::TreeEntry());
  c.BannerDirs.assign(1, files::TreeEntry());
  c.BannerFiles.shrink_to_fit();
  c.BannerDirs.shrink_to_fit();
  record::Record().AddFinding(
      record::Kind::kBannerCache, record::State::kNotSearched, c.BannerCacheDir, 0, {},
      support::Concat({L"mehr als "sv, support::Decimal(c.MostBannerEntries), L" Einträge"sv}));
}

}  // namespace scan
