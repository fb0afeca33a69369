// DeleteFileChecked, the deletion that tells its failures and records how
// it went.
#include "files/Entries.h"
#include "platform/Platform.h"
#include "record/RunRecord.h"
#include "removal/FailureTexts.h"
#include "removal/Removal.h"

namespace removal {

namespace {

void Recorded(record::State state, const std::wstring& path, uint32_t error) {
  record::Record().Add(record::Action::kDelete, record::Kind::kFile, state, path, error, {}, {});
}

// Whether a deletion failed because a running program holds the file: it
// shares no deleting (a sharing or lock violation), or it runs from it or
// has it loaded, which Windows refuses as access denied once the file is
// open to be deleted.
bool InUse(uint32_t error, bool openedToDelete) {
  return error == platform::kErrorSharingViolation || error == platform::kErrorLockViolation ||
         error == platform::kErrorUserMappedFile ||
         (openedToDelete && error == platform::kErrorAccessDenied);
}

}  // namespace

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
  if (error == 0) {
    Recorded(record::State::kDeleted, path, 0);
    return Next::kGoOn;
  }
  // A file in use goes at the next start of Windows, where the run leaves
  // that to Windows (unattended); the window tells the user instead.
  if (record::Record().deleteInUseAtRestart && InUse(error, refused == 0) &&
      files::DeleteAtRestart(path) == 0) {
    Recorded(record::State::kDeleteAtRestart, path, error);
    return Next::kGoOn;
  }
  Recorded(record::State::kFailed, path, error);
  return ReportDeletionFailure(path, error);
}

}  // namespace removal
