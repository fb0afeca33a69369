// Banner cache deletion: deletes the files and folders that the last scan
// listed below the banner cache, then the cache itself. It never acts
// outside the cache: a folder that has become a link since the scan is not
// gone through, and a link is removed as a link.
#include "platform/Platform.h"
#include "progress/ProgressScript.h"
#include "removal/FailureTexts.h"
#include "removal/Removal.h"
#include "scan/TargetCatalog.h"

namespace removal {

namespace {

// ERROR_REPARSE_POINT_ENCOUNTERED: what a refused link is reported as.
constexpr uint32_t kErrorReparsePointEncountered = 4395;

wchar_t FoldCase(wchar_t c) { return (c >= L'a' && c <= L'z') ? c - 0x20 : c; }

bool StartsWithNoCase(const std::wstring& text, const std::wstring& prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (FoldCase(text[i]) != FoldCase(prefix[i])) return false;
  return true;
}

std::wstring WithoutTrailingSlash(std::wstring path) {
  if (!path.empty() && path.back() == L'\\') path.pop_back();
  return path;
}

bool IsGone(uint32_t error) {
  return error == platform::kErrorFileNotFound || error == platform::kErrorPathNotFound;
}

// 0 when path lies below the cache and neither the cache nor any folder
// between it and path is a link now; otherwise the error to report.
uint32_t CheckInsideCache(const std::wstring& cacheDir, const std::wstring& path) {
  const std::wstring cache = WithoutTrailingSlash(cacheDir) + L'\\';
  if (path.size() <= cache.size() || !StartsWithNoCase(path, cache))
    return platform::kErrorAccessDenied;
  size_t from = cache.size();
  for (;;) {
    const size_t slash = path.find(L'\\', from);
    const std::wstring part = path.substr(from, slash == std::wstring::npos ? slash : slash - from);
    if (part.empty() || part == L"." || part == L".." || part.find(L':') != std::wstring::npos)
      return platform::kErrorAccessDenied;
    if (slash == std::wstring::npos) break;
    from = slash + 1;
  }
  // The folders from the cache down to path's parent.
  for (size_t at = cache.size() - 1; at != std::wstring::npos; at = path.find(L'\\', at + 1)) {
    const std::wstring folder = path.substr(0, at);
    uint32_t attributes = 0;
    if (uint32_t error = platform::Fs().GetAttributes(folder, &attributes)) return error;
    if (attributes & platform::kAttrReparsePoint) return kErrorReparsePointEncountered;
  }
  return 0;
}

// Clears the attributes of a folder; a link keeps its own, as setting them
// could reach what it points to.
void ClearFolderAttributes(const std::wstring& folder) {
  uint32_t attributes = 0;
  if (platform::Fs().GetAttributes(folder, &attributes) == 0 &&
      !(attributes & platform::kAttrReparsePoint))
    platform::Fs().SetAttributes(folder, platform::kAttrNormal);
}

// Deletes one listed banner file.
Next DeleteBannerFile(const std::wstring& cache, const std::wstring& path) {
  if (uint32_t refused = CheckInsideCache(cache, path)) return ReportDeletionFailure(path, refused);
  uint32_t attributes = 0;
  if (platform::Fs().GetAttributes(path, &attributes) == 0 &&
      (attributes & platform::kAttrReparsePoint)) {
    // A file link goes as a link; its target keeps its attributes.
    const uint32_t error = platform::Fs().DeleteFile(path);
    return error == 0 ? Next::kGoOn : ReportDeletionFailure(path, error);
  }
  return DeleteFileChecked(path);
}

}  // namespace

Next DeleteBannerFiles() {
  const scan::TargetCatalog& c = scan::Catalog();
  const std::wstring cache = WithoutTrailingSlash(c.BannerCacheDir);
  // Copies: a nested scan during a message box rebuilds the lists.
  const std::vector<std::wstring> files = c.BannerFiles;
  const std::vector<std::wstring> dirs = c.BannerDirs;

  ClearFolderAttributes(cache);
  for (size_t k = 1; k < dirs.size(); ++k)
    if (CheckInsideCache(cache, dirs[k]) == 0) ClearFolderAttributes(dirs[k]);

  for (size_t k = 1; k < files.size(); ++k)
    if (DeleteBannerFile(cache, files[k]) == Next::kEndProgram) return Next::kEndProgram;

  // Deepest first: every folder stands in the list before the ones inside it.
  // One that cannot go does not keep the others; all of them are told at once.
  std::vector<std::wstring> remaining;
  for (size_t k = dirs.size(); k-- > 1;) {
    uint32_t error = CheckInsideCache(cache, dirs[k]);
    if (error == 0) error = platform::Fs().RemoveDir(dirs[k]);
    if (error != 0 && !IsGone(error)) remaining.push_back(dirs[k]);
  }
  const uint32_t error = platform::Fs().RemoveDir(cache);
  if (error != 0 && !IsGone(error)) remaining.push_back(cache);
  if (!remaining.empty()) platform::Desk().ShowFailure(FoldersFailureText(remaining));

  progress::RunProgressScript(L"10,100,25,300,55,200,66,500,100,400");
  return Next::kGoOn;
}

}  // namespace removal
