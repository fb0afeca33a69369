// Banner cache deletion: deletes the files and folders that the last scan
// listed below the banner cache, then the cache itself. Everything is
// reached through handles from the cache down, by exact names: a folder that
// has become a link since the scan is not gone through, a link is removed as
// a link, and nothing outside the cache is ever changed.
#include <string_view>

#include "files/Entries.h"
#include "platform/Platform.h"
#include "progress/ProgressScript.h"
#include "removal/FailureTexts.h"
#include "removal/Removal.h"
#include "scan/TargetCatalog.h"
#include "support/Text.h"

namespace removal {

namespace {

using platform::FileRef;
using platform::FileRefHandle;
using platform::OpenAs;

// The part of path below folder (which may end in a backslash), or empty
// when path does not lie below it or holds an empty, "." or ".." name.
std::wstring PathBelow(const std::wstring& folder, const std::wstring& path) {
  std::wstring prefix = folder;
  if (prefix.empty() || prefix.back() != L'\\') prefix += L'\\';
  if (path.size() <= prefix.size() || !support::StartsWithNoCase(path, prefix)) return {};
  const std::wstring relative = path.substr(prefix.size());
  const std::wstring_view parts = relative;
  size_t from = 0;
  for (;;) {
    const size_t slash = parts.find(L'\\', from);
    const std::wstring_view part =
        parts.substr(from, slash == std::wstring::npos ? slash : slash - from);
    if (part.empty() || part == L"." || part == L"..") return {};
    if (slash == std::wstring::npos) return relative;
    from = slash + 1;
  }
}

bool IsGone(uint32_t error) {
  return error == platform::kErrorFileNotFound || error == platform::kErrorPathNotFound;
}

// The listed entries below the open cache, opened one after the other
// through the folders kept from the last one: the lists go through the tree
// in order, so even a cache nested thousands of levels deep is gone through
// with each folder opened once per pass.
class Listed {
 public:
  Listed(FileRef cache, uint32_t cacheError, const std::wstring& cacheDir)
      : trail_(cache), cacheError_(cacheError), cacheDir_(cacheDir) {}
  // Opens a listed entry as `as`; a path the scan could not have listed
  // there is refused.
  uint32_t Open(const std::wstring& path, OpenAs as, FileRefHandle* entry) {
    if (cacheError_) return cacheError_;
    const std::wstring relative = PathBelow(cacheDir_, path);
    if (relative.empty()) return platform::kErrorAccessDenied;
    return trail_.Open(relative, as, entry);
  }
  // Closes the folders kept, before the user is asked anything and before
  // the cache itself goes.
  void Release() { trail_.Release(); }

 private:
  files::FolderTrail trail_;
  uint32_t cacheError_;
  const std::wstring& cacheDir_;
};

// Clears the attributes of a real folder, opened for just that; a link
// keeps its own.
void ClearFolderAttributes(FileRef folder) {
  if (files::IsRealFolder(folder)) platform::Fs().SetAttributesOf(folder, platform::kAttrNormal);
}

}  // namespace

Next DeleteBannerFiles() {
  const scan::TargetCatalog& c = scan::Catalog();
  const std::wstring& cacheDir = c.BannerCacheDir;
  // Copies: a nested scan during a message box rebuilds the lists.
  const std::vector<std::wstring> files = c.BannerFiles;
  const std::vector<std::wstring> dirs = c.BannerDirs;

  std::wstring cachePath = cacheDir;
  if (!cachePath.empty() && cachePath.back() == L'\\') cachePath.pop_back();

  // The cache is opened to be gone through: a user who may only read it
  // still reaches every entry, and is refused only where an entry changes.
  FileRefHandle cache;
  const uint32_t cacheError = files::OpenRealFolder(cacheDir, &cache);
  if (cacheError == 0) {
    FileRefHandle attributes;
    if (platform::Fs().OpenPath(cachePath, OpenAs::kAttributes, attributes.Receive()) == 0)
      ClearFolderAttributes(attributes.get());
  }
  Listed listed(cache.get(), cacheError, cacheDir);
  for (size_t k = 1; k < dirs.size(); ++k) {
    FileRefHandle dir;
    if (listed.Open(dirs[k], OpenAs::kAttributes, &dir) == 0) ClearFolderAttributes(dir.get());
  }

  for (size_t k = 1; k < files.size(); ++k) {
    FileRefHandle file;
    uint32_t error = listed.Open(files[k], OpenAs::kEntry, &file);
    if (error == 0) error = files::DeleteEntry(std::move(file));
    if (error == 0) continue;
    listed.Release();
    if (ReportDeletionFailure(files[k], error) == Next::kEndProgram) return Next::kEndProgram;
  }

  // Deepest first: every folder stands in the list before the ones inside it.
  // One that cannot go does not keep the others; all of them are told at once.
  std::vector<std::wstring> remaining;
  for (size_t k = dirs.size(); k-- > 1;) {
    FileRefHandle dir;
    uint32_t error = listed.Open(dirs[k], OpenAs::kEntry, &dir);
    if (error == 0) error = files::DeleteEntry(std::move(dir));
    if (error != 0 && !IsGone(error)) remaining.push_back(dirs[k]);
  }
  // The cache itself, opened once more to be deleted; if it has become a
  // link meanwhile, the link goes.
  listed.Release();
  cache.Reset();
  uint32_t error = cacheError;
  if (error == 0 || error == platform::kErrorReparsePointEncountered) {
    error = platform::Fs().OpenPath(cachePath, OpenAs::kEntry, cache.Receive());
    files::EntryKind kind;
    if (error == 0 && cacheError &&
        (files::ReadKind(cache.get(), &kind) != 0 || kind != files::EntryKind::kLink))
      error = platform::kErrorAccessDenied;
  }
  // Gone when the deletion returns, before the waiting window shows.
  if (error == 0) error = files::DeleteEntry(std::move(cache));
  cache.Reset();
  if (error != 0 && !IsGone(error)) remaining.push_back(cachePath);
  if (!remaining.empty()) platform::Desk().ShowFailure(FoldersFailureText(remaining));

  progress::RunProgressScript(L"10,100,25,300,55,200,66,500,100,400");
  return Next::kGoOn;
}

}  // namespace removal
