// DeleteFileChecked, the deletion that tells its failures, through the
// handle of the entry it deletes.
#include "platform/Platform.h"
#include "removal/FailureTexts.h"
#include "removal/Removal.h"
#include "support/FileWalk.h"

namespace removal {

Next ReportDeletionFailure(const std::wstring& path, uint32_t error) {
  const std::wstring text =
      DeletionFailureText(path, error, ErrorDescription(error, platform::Sys().ErrorText(error)));
  return platform::Desk().AskToGoOn(text) ? Next::kGoOn : Next::kEndProgram;
}

uint32_t DeleteEntry(platform::FileRef entry) {
  platform::Files& fs = platform::Fs();
  platform::FileInfo info;
  if (uint32_t error = fs.Info(entry, &info)) return error;
  // A link goes as a link and keeps its attributes, as does a file with
  // further names: its attributes are those of the other names too. Others
  // lose read-only only when it is in the way, and get it back when the
  // deletion fails all the same.
  const bool own = !(info.attributes & platform::kAttrReparsePoint) && info.links <= 1;
  const bool clear = own && (info.attributes & platform::kAttrReadOnly);
  if (clear) {
    if (uint32_t error = fs.SetAttributesOf(entry, platform::kAttrNormal)) return error;
  }
  const uint32_t error = fs.DeleteOpened(entry);
  if (error && clear) fs.SetAttributesOf(entry, info.attributes);
  return error;
}

Next DeleteFileChecked(const std::wstring& path) {
  const size_t slash = path.rfind(L'\\');
  platform::FileRefHandle folder;
  platform::FileRefHandle entry;
  uint32_t error = slash == std::wstring::npos
                       ? platform::kErrorPathNotFound
                       : support::OpenRealFolder(path.substr(0, slash + 1), &folder);
  if (error == 0)
    error = platform::Fs().OpenChild(folder.get(), path.substr(slash + 1), platform::OpenAs::kEntry,
                                     entry.Receive());
  if (error == 0) error = DeleteEntry(entry.get());
  return error == 0 ? Next::kGoOn : ReportDeletionFailure(path, error);
}

}  // namespace removal
