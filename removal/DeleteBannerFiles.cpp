// Banner cache deletion: deletes the files and folders that the last scan
// listed below the banner cache, then the cache itself. Everything is
// reached through handles from the cache down, by exact names: a folder that
// has become a link since the scan is not gone through, a link is removed as
// a link, and nothing outside the cache is ever changed.
#include "files/Entries.h"
#include "files/Places.h"
#include "platform/Platform.h"
#include "progress/ProgressScript.h"
#include "record/RunRecord.h"
#include "removal/FailureTexts.h"
#include "removal/Removal.h"
#include "scan/TargetCatalog.h"
#include "support/Text.h"

namespace removal {

namespace {

using platform::FileRef;
using platform::FileRefHandle;
using platform::OpenAs;

// Records the deletion of a banner entry: gone, already gone since the
// search, or left with its error.
void Recorded(record::Kind kind, uint32_t error, const std::wstring& path) {
  const record::State state = error == 0             ? record::State::kDeleted
                              : files::IsGone(error) ? record::State::kAbsent
                                                     : record::State::kFailed;
  record::Record().Add(record::Action::kDelete, kind, state, path,
                       state == record::State::kFailed ? error : 0, {}, {});
}

// Everything but the waiting window, with the places open: the system
// folder, and the cache in it, opened once to be gone through. A user who
// may only read the cache still reaches every entry, and is refused only
// where an entry changes. The cache itself is reached through the system
// folder by its name, to clear its attributes and at last to go.
Next DeleteListed(const scan::TargetCatalog& c) {
  const std::wstring cachePath = files::WithoutTrailingSlash(c.BannerCacheDir);

  const files::Place system = files::OpenPlace(c.SystemDir);
  files::Place cache = files::OpenPlace(system, scan::kBannerCacheName);
  if (cache.error == 0) {
    FileRefHandle attributes;
    if (files::OpenEntry(system.get(), scan::kBannerCacheName, OpenAs::kAttributes, &attributes) ==
        0)
      files::ClearFolderAttributes(attributes.get());
  }
  // The listed entries, each reached from the cache through the folders
  // kept from the last one: the lists go through the tree in order, so even
  // a cache nested thousands of levels deep is gone through with each folder
  // opened once per pass.
  files::FolderTrail trail(cache.get(), c.BannerDirs);
  const auto open = [&](const files::TreeEntry& entry, OpenAs as, FileRefHandle* opened) {
    return cache.error ? cache.error : trail.Open(entry, as, opened);
  };
  for (size_t k = 1; k < c.BannerDirs.size(); ++k) {
    FileRefHandle dir;
    if (open(c.BannerDirs[k], OpenAs::kAttributes, &dir) == 0)
      files::ClearFolderAttributes(dir.get());
  }

  // The lists are read as they stand at each step: a search during a
  // message box may have made them anew.
  for (size_t k = 1; k < c.BannerFiles.size(); ++k) {
    FileRefHandle file;
    uint32_t error = open(c.BannerFiles[k], OpenAs::kEntry, &file);
    if (error == 0) error = files::DeleteEntry(std::move(file));
    const std::wstring path = scan::BannerPath(c.BannerFiles, k);
    Recorded(record::Kind::kBannerFile, error, path);
    if (error == 0) continue;
    // The folders kept are closed before the user is asked anything.
    trail.Release();
    if (ReportDeletionFailure(path, error) == Next::kEndProgram) return Next::kEndProgram;
  }

  // Deepest first: every folder stands in the list before the ones inside it.
  // One that cannot go does not keep the others; all of them are told at once.
  std::vector<std::wstring> remaining;
  for (size_t k = c.BannerDirs.size(); k-- > 1;) {
    FileRefHandle dir;
    uint32_t error = open(c.BannerDirs[k], OpenAs::kEntry, &dir);
    if (error == 0) error = files::DeleteEntry(std::move(dir));
    std::wstring path = scan::BannerPath(c.BannerDirs, k);
    Recorded(record::Kind::kBannerFolder, error, path);
    if (error != 0 && !files::IsGone(error)) remaining.push_back(std::move(path));
  }
  // The cache itself, opened once more through the system folder to be
  // deleted; if it has become a link meanwhile, the link goes.
  trail.Release();
  const uint32_t cacheError = cache.error;
  cache = files::Place();
  uint32_t error = cacheError;
  FileRefHandle entry;
  if (error == 0 || error == platform::kErrorReparsePointEncountered) {
    error = system.error
                ? system.error
                : files::OpenEntry(system.get(), scan::kBannerCacheName, OpenAs::kEntry, &entry);
    files::EntryKind kind;
    if (error == 0 && cacheError &&
        (files::ReadKind(entry.get(), &kind) != 0 || kind != files::EntryKind::kLink))
      error = platform::kErrorAccessDenied;
  }
  // Gone when the deletion returns, before the waiting window shows.
  if (error == 0) error = files::DeleteEntry(std::move(entry));
  Recorded(record::Kind::kBannerFolder, error, c.BannerCacheDir);
  if (error != 0 && !files::IsGone(error)) remaining.push_back(cachePath);
  if (!remaining.empty()) platform::Desk().ShowFailure(FoldersFailureText(remaining));
  return Next::kGoOn;
}

}  // namespace

Next DeleteBannerFiles() {
  if (DeleteListed(scan::Catalog()) == Next::kEndProgram) return Next::kEndProgram;
  progress::RunProgressScript(support::Widen(u8"10,100,25,300,55,200,66,500,100,400"));
  return Next::kGoOn;
}

}  // namespace removal
