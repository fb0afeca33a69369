// DeleteFileChecked, the deletion that tells its failures.
#include "files/Entries.h"
#include "platform/Platform.h"
#include "removal/FailureTexts.h"
#include "removal/Removal.h"

namespace removal {

Next ReportDeletionFailure(const std::wstring& path, uint32_t error) {
  const std::wstring text =
      DeletionFailureText(path, error, ErrorDescription(error, platform::Sys().ErrorText(error)));
  return platform::Desk().AskToGoOn(text) ? Next::kGoOn : Next::kEndProgram;
}

Next DeleteFileChecked(platform::FileRefHandle&& file, uint32_t refused, const std::wstring& path) {
  platform::FileRefHandle owned = std::move(file);
  uint32_t error = refused;
  if (!error) error = files::DeleteEntry(std::move(owned));
  owned.Reset();  // nothing stays open while the user is asked
  return error == 0 ? Next::kGoOn : ReportDeletionFailure(path, error);
}

}  // namespace removal
