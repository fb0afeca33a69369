// The handle walk: folders opened one by one through their parents' handles.
#include "support/FileWalk.h"

namespace support {

namespace {

wchar_t FoldCase(wchar_t c) { return (c >= L'a' && c <= L'z') ? c - 0x20 : c; }

bool StartsWithNoCase(const std::wstring& text, const std::wstring& prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (FoldCase(text[i]) != FoldCase(prefix[i])) return false;
  return true;
}

}  // namespace

bool IsRealFolder(platform::FileRef ref) {
  platform::FileInfo info;
  return platform::Fs().Info(ref, &info) == 0 && (info.attributes & platform::kAttrDirectory) &&
         !(info.attributes & platform::kAttrReparsePoint);
}

bool IsLink(platform::FileRef ref) {
  platform::FileInfo info;
  return platform::Fs().Info(ref, &info) == 0 && (info.attributes & platform::kAttrReparsePoint);
}

uint32_t OpenRealFolder(const std::wstring& path, platform::FileRefHandle* folder) {
  std::wstring exact = path;
  if (exact.size() > 3 && exact.back() == L'\\') exact.pop_back();  // "C:\" keeps its backslash
  if (uint32_t error = platform::Fs().OpenPath(exact, platform::OpenAs::kFolder, folder->Receive()))
    return error;
  return IsRealFolder(folder->get()) ? 0 : platform::kErrorReparsePointEncountered;
}

uint32_t OpenBelow(platform::FileRef root, const std::wstring& relative, platform::OpenAs as,
                   platform::FileRefHandle* entry) {
  platform::FileRefHandle folder;
  platform::FileRef at = root;
  size_t from = 0;
  for (size_t slash; (slash = relative.find(L'\\', from)) != std::wstring::npos; from = slash + 1) {
    platform::FileRefHandle next;
    const std::wstring name = relative.substr(from, slash - from);
    if (uint32_t error =
            platform::Fs().OpenChild(at, name, platform::OpenAs::kFolder, next.Receive()))
      return error;
    if (!IsRealFolder(next.get())) return platform::kErrorReparsePointEncountered;
    folder = std::move(next);
    at = folder.get();
  }
  return platform::Fs().OpenChild(at, relative.substr(from), as, entry->Receive());
}

std::wstring PathBelow(const std::wstring& folder, const std::wstring& path) {
  std::wstring prefix = folder;
  if (prefix.empty() || prefix.back() != L'\\') prefix += L'\\';
  if (path.size() <= prefix.size() || !StartsWithNoCase(path, prefix)) return {};
  const std::wstring relative = path.substr(prefix.size());
  size_t from = 0;
  for (;;) {
    const size_t slash = relative.find(L'\\', from);
    const std::wstring part =
        relative.substr(from, slash == std::wstring::npos ? slash : slash - from);
    if (part.empty() || part == L"." || part == L"..") return {};
    if (slash == std::wstring::npos) return relative;
    from = slash + 1;
  }
}

}  // namespace support
