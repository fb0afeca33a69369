// The target catalogue: the fixed entries, set once at start, and the
// findings of the last scan.
#include "scan/TargetCatalog.h"

#include "platform/Platform.h"
#include "support/Paths.h"

namespace scan {

namespace {

constexpr wchar_t kSuspectFiles[] = L"CD_CLINT.DLL,CD_GIF.DLL,CD_HTM.DLL,CD_SWF.DLL,CD_LOAD.EXE";

std::vector<std::wstring> SplitAtCommas(const std::wstring& text) {
  std::vector<std::wstring> parts;
  size_t from = 0;
  for (size_t comma; (comma = text.find(L',', from)) != std::wstring::npos; from = comma + 1)
    parts.push_back(text.substr(from, comma - from));
  parts.push_back(text.substr(from));
  return parts;
}

RegistryTarget WholeKeyTarget(uint32_t hive, const wchar_t* hiveName, const wchar_t* keyPath) {
  RegistryTarget target;
  target.Hive = hive;
  target.KeyPath = keyPath;
  target.DisplayPath = std::wstring(hiveName) + L"\\" + target.KeyPath;
  target.WholeKey = true;
  return target;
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
  c.SeparatorLine = std::wstring(50, L'-') + L"\r\n";

  c.BackupDir = support::AppDirWithSlash() + L"UndoDlls\\";
  // An existing folder lists at least "." and "..", so this finds it even
  // when it is empty; it is then left as it is.
  uint32_t error = 0;
  if (createBackupDir && support::FirstMatch(c.BackupDir, support::kFilterDirectory).empty())
    error = platform::Fs().CreateProtectedDir(c.BackupDir);

  c.SystemDir = support::SystemDirWithSlash();
  c.BannerCacheDir = c.SystemDir + kBannerCacheName + L"\\";

  c.SuspectFileNames = SplitAtCommas(kSuspectFiles);
  c.SuspectFilePaths.assign(c.SuspectFileNames.size(), std::wstring());
  c.SuspectFileFound.assign(c.SuspectFileNames.size(), false);
  for (size_t i = 0; i < c.SuspectFileNames.size(); ++i)
    c.SuspectFilePaths[i] = c.SystemDir + c.SuspectFileNames[i];

  c.RegistryTargets[0] = RegistryTarget();
  c.RegistryTargets[1] =
      WholeKeyTarget(platform::kHkeyCurrentUser, L"HKEY_CURRENT_USER", L"Software\\Cydoor");
  c.RegistryTargets[2] = WholeKeyTarget(platform::kHkeyCurrentUser, L"HKEY_CURRENT_USER",
                                        L"Software\\Cydoor Services");
  RegistryTarget& run = c.RegistryTargets[3];
  run = RegistryTarget();
  run.Hive = platform::kHkeyLocalMachine;
  run.KeyPath = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
  run.ValueName = L"Cydoor";
  run.DisplayPath = L"HKEY_LOCAL_MACHINE\\" + run.KeyPath + L"\\" + run.ValueName;
  c.ProfileTargets.clear();
  return error;
}

void AddProfileTargets(const std::wstring& hiveName, const std::wstring& sid,
                       const std::wstring& account) {
  TargetCatalog& c = Catalog();
  for (int r = 1; r <= 2; ++r) {
    RegistryTarget target = c.RegistryTargets[r];
    target.Hive = platform::kHkeyUsers;
    target.DisplayPath = L"HKEY_USERS\\" + sid + L"\\" + target.KeyPath + L" (" + account + L")";
    target.KeyPath = hiveName + L"\\" + target.KeyPath;
    target.Found = false;
    target.Account = account;
    c.ProfileTargets.push_back(target);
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
