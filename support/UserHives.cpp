// The users' hives: listed below HKEY_USERS and in the machine's profile
// list, hive files loaded with the backup and restore privileges, which are
// turned off again at once, and unloaded by the owner whatever happened.
#include "support/UserHives.h"

#include "platform/Platform.h"
#include "support/RegistryKeys.h"
#include "support/Text.h"

namespace support {

namespace {

using platform::KeyAccess;
using platform::Reg;
using platform::RegKeyHandle;

constexpr wchar_t kProfileList[] = L"Software\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList";
constexpr wchar_t kClassesSuffix[] = L"_Classes";

// A user's own hive: named by a SID; the users' classes hives beside them
// ("<SID>_Classes") hold no targets.
bool IsProfileHiveName(const std::wstring& name) {
  const size_t suffix = sizeof kClassesSuffix / sizeof kClassesSuffix[0] - 1;
  if (name.size() < 3 || !EqualsNoCase(name.substr(0, 2), L"S-")) return false;
  return name.size() < suffix || !EqualsNoCase(name.substr(name.size() - suffix), kClassesSuffix);
}

std::wstring AccountOf(const std::wstring& sid) {
  const std::wstring name = platform::Sys().AccountName(sid);
  return name.empty() ? sid : name;
}

// The profile's hive file: its folder from the profile list + NTUSER.DAT.
uint32_t HiveFileOf(const std::wstring& sid, std::wstring* file) {
  RegKeyHandle key;
  long status = Reg().Open(platform::kHkeyLocalMachine, std::wstring(kProfileList) + L"\\" + sid,
                           KeyAccess::kRead, false, key.Receive());
  std::wstring folder;
  if (status == platform::kRegSuccess)
    status = Reg().QueryText(key.get(), L"ProfileImagePath", &folder);
  if (status != platform::kRegSuccess) return static_cast<uint32_t>(status);
  if (folder.empty()) return platform::kRegNotFound;
  if (folder.back() != L'\\') folder += L'\\';
  *file = folder + L"NTUSER.DAT";
  return 0;
}

}  // namespace

std::wstring TemporaryHiveName(const std::wstring& sid) { return L"Tilvaro_" + sid; }

void UserHives::Open() {
  Close();
  hives_.clear();
  files_.clear();
  unreachable_.clear();
  notUnloaded_.clear();
  for (const std::wstring& name : ListRegistrySubKeys(platform::kHkeyUsers, L"")) {
    if (!IsProfileHiveName(name)) continue;
    hives_.push_back({name, name, AccountOf(name), false});
    files_.emplace_back();
  }
  const size_t signedIn = hives_.size();
  std::vector<std::wstring> toLoad;
  for (const std::wstring& sid : ListRegistrySubKeys(platform::kHkeyLocalMachine, kProfileList)) {
    bool loaded = false;
    for (size_t i = 0; i < signedIn; ++i) loaded = loaded || EqualsNoCase(hives_[i].Sid, sid);
    if (!loaded) toLoad.push_back(sid);
  }
  if (toLoad.empty()) return;

  uint32_t enabled = 0;
  const uint32_t privileges = platform::Sys().EnableHivePrivileges(&enabled);
  for (const std::wstring& sid : toLoad) {
    std::wstring file;
    uint32_t error = HiveFileOf(sid, &file);
    const std::wstring name = TemporaryHiveName(sid);
    if (!error) error = privileges;
    if (!error) error = static_cast<uint32_t>(Reg().LoadUserHive(name, file));
    if (error) {
      unreachable_.push_back({sid, AccountOf(sid), file, error});
      continue;
    }
    hives_.push_back({sid, name, AccountOf(sid), true});
    files_.push_back(file);
  }
  platform::Sys().RestorePrivileges(enabled);
}

void UserHives::Close() {
  if (!HoldsLoaded()) return;
  uint32_t enabled = 0;
  const uint32_t privileges = platform::Sys().EnableHivePrivileges(&enabled);
  for (size_t i = 0; i < hives_.size(); ++i) {
    UserHive& hive = hives_[i];
    if (!hive.LoadedHere) continue;
    const uint32_t error =
        privileges ? privileges : static_cast<uint32_t>(Reg().UnloadUserHive(hive.KeyName));
    if (error) notUnloaded_.push_back({hive.Sid, hive.Account, files_[i], error});
    // Either way it is no longer this owner's to unload.
    hive.LoadedHere = false;
  }
  platform::Sys().RestorePrivileges(enabled);
}

bool UserHives::HoldsLoaded() const {
  for (const UserHive& hive : hives_)
    if (hive.LoadedHere) return true;
  return false;
}

}  // namespace support
