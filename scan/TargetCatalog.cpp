// The target catalogue: the fixed entries, set once at start, and the
// findings of the last scan.
#include "scan/TargetCatalog.h"

#include "files/Entries.h"
#include "files/Search.h"
#include "platform/Platform.h"
#include "support/Paths.h"
#include "support/Text.h"

namespace scan {

using namespace std::string_view_literals;

namespace {

constexpr char8_t kSuspectFiles[] = u8"CD_CLINT.DLL,CD_GIF.DLL,CD_HTM.DLL,CD_SWF.DLL,CD_LOAD.EXE";

std::vector<std::wstring> SplitAtCommas(const std::wstring& text) {
  std::vector<std::wstring> parts;
  size_t from = 0;
  for (size_t comma; (comma = text.find(L',', from)) != std::wstring::npos; from = comma + 1)
    parts.push_back(text.substr(from, comma - from));
  parts.push_back(text.substr(from));
  return parts;
}

// Fills a record in place: a whole key, or a value when valueName is not
// empty.
void SetTarget(RegistryTarget* target, uint32_t hive, const char8_t* hiveName,
               const char8_t* keyPath, const char8_t* valueName) {
  target->Hive = hive;
  target->KeyPath = support::Widen(keyPath);
  target->ValueName = support::Widen(valueName);
  target->WholeKey = !*valueName;
  target->Found = false;
  target->Account.clear();
  target->DisplayPath = support::Concat({support::Widen(hiveName), L"\\"sv, target->KeyPath,
                                         *valueName ? L"\\"sv : L""sv, target->ValueName});
}

}  // namespace

TargetCatalog& Catalog() {
  static TargetCatalog catalog;
  return catalog;
}

uint32_t InitTargets() { return InitTargets(true); }

std::wstring RecordedPath(const RegistryTarget& target) {
  const std::wstring suffix = L" (" + target.Account + L")";
  const std::wstring& path = target.DisplayPath;
  if (target.Account.empty() || path.size() < suffix.size() ||
      path.compare(path.size() - suffix.size(), suffix.size(), suffix) != 0)
    return path;
  return path.substr(0, path.size() - suffix.size());
}

uint32_t InitTargets(bool createBackupDir) {
  TargetCatalog& c = Catalog();
  c.SeparatorLine.assign(50, L'-').append(L"\r\n");

  c.BackupDir = support::AppDirWithSlash().append(L"UndoDlls\\");
  // An existing folder lists at least "." and "..", so this finds it even
  // when it is empty; it is then left as it is.
  uint32_t error = 0;
  if (createBackupDir && files::FirstMatch(c.BackupDir, files::kFilterDirectory).empty())
    error = files::CreateProtectedFolder(c.BackupDir);

  c.SystemDir = support::SystemDirWithSlash();
  c.BannerCacheDir = support::Concat({c.SystemDir, kBannerCacheName, L"\\"sv});

  c.SuspectFileNames = SplitAtCommas(support::Widen(kSuspectFiles));
  c.SuspectFilePaths.assign(c.SuspectFileNames.size(), std::wstring());
  c.SuspectFileFound.assign(c.SuspectFileNames.size(), false);
  for (size_t i = 0; i < c.SuspectFileNames.size(); ++i)
    c.SuspectFilePaths[i] = support::Concat({c.SystemDir, c.SuspectFileNames[i]});

  c.RegistryTargets[0] = RegistryTarget();
  SetTarget(&c.RegistryTargets[1], platform::kHkeyCurrentUser, u8"HKEY_CURRENT_USER",
            u8"Software\\Cydoor", u8"");
  SetTarget(&c.RegistryTargets[2], platform::kHkeyCurrentUser, u8"HKEY_CURRENT_USER",
            u8"Software\\Cydoor Services", u8"");
  SetTarget(&c.RegistryTargets[3], platform::kHkeyLocalMachine, u8"HKEY_LOCAL_MACHINE",
            u8"Software\\Microsoft\\Windows\\CurrentVersion\\Run", u8"Cydoor");
  c.ProfileTargets.clear();
  return error;
}

void AddProfileTargets(const std::wstring& hiveName, const std::wstring& sid,
                       const std::wstring& account) {
  TargetCatalog& c = Catalog();
  for (int r = 1; r <= 2; ++r) {
    c.ProfileTargets.push_back(c.RegistryTargets[r]);
    RegistryTarget& target = c.ProfileTargets.back();
    target.Hive = platform::kHkeyUsers;
    target.DisplayPath = support::Concat(
        {L"HKEY_USERS\\"sv, sid, L"\\"sv, target.KeyPath, L" ("sv, account, L")"sv});
    target.KeyPath = support::Concat({hiveName, L"\\"sv, target.KeyPath});
    target.Found = false;
    target.Account = account;
  }
}

std::vector<RegistryTarget*> RegistryRecords() {
  TargetCatalog& c = Catalog();
  std::vector<RegistryTarget*> records;
  if (c.ProfileTargets.empty()) {
    records = {&c.RegistryTargets[1], &c.RegistryTargets[2]};
  } else {
    for (RegistryTarget& target : c.ProfileTargets) records.push_back(&target);
  }
  records.push_back(&c.RegistryTargets[3]);
  return records;
}

}  // namespace scan
