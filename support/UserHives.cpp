// The users' hives: listed below HKEY_USERS and in the machine's profile
// list, hive files checked through handles and loaded with the backup and
// restore privileges, which are turned off again at once, and unloaded by
// the owner whatever happened.
#include "support/UserHives.h"

#include "platform/Platform.h"
#include "support/RegistryKeys.h"
#include "support/Text.h"

namespace support {

namespace {

using platform::FileRefHandle;
using platform::Fs;
using platform::KeyAccess;
using platform::OpenAs;
using platform::Reg;
using platform::RegKeyHandle;

constexpr wchar_t kProfileList[] = L"Software\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList";
constexpr wchar_t kClassesSuffix[] = L"_Classes";
constexpr wchar_t kTemporaryPrefix[] = L"Tilvaro_";
constexpr wchar_t kDefaultHive[] = L".DEFAULT";
constexpr wchar_t kDefaultHiveNative[] = L"\\REGISTRY\\USER\\.DEFAULT";
constexpr wchar_t kSystemSid[] = L"S-1-5-18";
constexpr wchar_t kAdministratorsSid[] = L"S-1-5-32-544";

bool StartsWithNoCase(const std::wstring& text, const std::wstring& start) {
  return text.size() >= start.size() && EqualsNoCase(text.substr(0, start.size()), start);
}

// A user's own hive: named by a SID; the users' classes hives beside them
// ("<SID>_Classes") hold no targets.
bool IsProfileHiveName(const std::wstring& name) {
  const size_t suffix = sizeof kClassesSuffix / sizeof kClassesSuffix[0] - 1;
  if (name.size() < 3 || !StartsWithNoCase(name, L"S-")) return false;
  return name.size() < suffix || !EqualsNoCase(name.substr(name.size() - suffix), kClassesSuffix);
}

std::wstring AccountOf(const std::wstring& sid) {
  const std::wstring name = platform::Acct().AccountName(sid);
  return name.empty() ? sid : name;
}

// Whether HKEY_USERS\S-1-5-18 is a link key that leads to HKEY_USERS\.DEFAULT,
// as Windows makes it: then both are one hive.
bool SystemLeadsToDefault() {
  RegKeyHandle key;
  if (Reg().Open(platform::kHkeyUsers, kSystemSid, KeyAccess::kQuery, true, key.Receive()) !=
      platform::kRegSuccess)
    return false;
  std::wstring target;
  return Reg().QueryLinkTarget(key.get(), &target) == platform::kRegSuccess &&
         EqualsNoCase(target, kDefaultHiveNative);
}

// The profile's folder, as the profile list names it, without a trailing
// backslash.
uint32_t ProfileFolderOf(const std::wstring& sid, std::wstring* folder) {
  RegKeyHandle key;
  long status = Reg().Open(platform::kHkeyLocalMachine, std::wstring(kProfileList) + L"\\" + sid,
                           KeyAccess::kRead, false, key.Receive());
  if (status == platform::kRegSuccess)
    status = Reg().QueryText(key.get(), L"ProfileImagePath", folder);
  if (status != platform::kRegSuccess) return static_cast<uint32_t>(status);
  while (folder->size() > 3 && folder->back() == L'\\') folder->pop_back();
  if (folder->empty()) return platform::kRegNotFound;
  return 0;
}

// Checks the hive file through handles, right before it is loaded: a link
// as the profile folder or as NTUSER.DAT, or a second name of the file,
// could make SYSTEM load (and write back) a file of someone else's choice.
// False, with the reason in *problem, when it is not to be loaded.
bool HiveFileIsSound(const std::wstring& sid, const std::wstring& folder, HiveProblem* problem) {
  FileRefHandle dir;
  platform::FileInfo info;
  uint32_t error = Fs().OpenPath(folder, OpenAs::kFolder, dir.Receive());
  if (!error) error = Fs().Info(dir.get(), &info);
  if (!error && (info.attributes & platform::kAttrReparsePoint)) {
    problem->Why = HiveRefusal::kLink;
    return false;
  }
  FileRefHandle file;
  if (!error) error = Fs().OpenChild(dir.get(), L"NTUSER.DAT", OpenAs::kReadFile, file.Receive());
  if (!error) error = Fs().Info(file.get(), &info);
  std::wstring owner;
  if (!error && !(info.attributes & platform::kAttrReparsePoint) && info.links == 1)
    error = Fs().OwnerOf(file.get(), &owner);
  if (error) {
    problem->Error = error;
    return false;
  }
  if (info.attributes & platform::kAttrReparsePoint) {
    problem->Why = HiveRefusal::kLink;
  } else if (info.links != 1) {
    problem->Why = HiveRefusal::kHardLinks;
  } else if (owner.empty() ||
             !(EqualsNoCase(owner, sid) || owner == kSystemSid || owner == kAdministratorsSid ||
               EqualsNoCase(owner, platform::Acct().OwnSid()))) {
    problem->Why = HiveRefusal::kOwner;
    problem->Owner = owner;
  } else {
    return true;
  }
  return false;
}

}  // namespace

std::wstring TemporaryHiveName(const std::wstring& sid) { return kTemporaryPrefix + sid; }

std::vector<LeftHive> UnloadLeftHives() {
  std::vector<LeftHive> left;
  for (const std::wstring& name : ListRegistrySubKeys(platform::kHkeyUsers, L""))
    if (name.size() > wcslen(kTemporaryPrefix) && StartsWithNoCase(name, kTemporaryPrefix))
      left.push_back({name, 0});
  if (left.empty()) return left;
  uint32_t enabled = 0;
  const uint32_t privileges = platform::Acct().EnableHivePrivileges(&enabled);
  for (LeftHive& hive : left)
    hive.Error =
        privileges ? privileges : static_cast<uint32_t>(Reg().UnloadUserHive(hive.KeyName));
  platform::Acct().RestorePrivileges(enabled);
  return left;
}

bool UserHives::TellHolder(const std::wstring& name) {
  if (!holder_) return true;
  std::vector<std::wstring> names;
  for (const UserHive& hive : hives_)
    if (hive.LoadedHere) names.push_back(hive.KeyName);
  if (!name.empty()) names.push_back(name);
  return holder_->Holding(names);
}

void UserHives::Open() {
  Close();
  hives_.clear();
  files_.clear();
  unreachable_.clear();
  notUnloaded_.clear();
  bool hasDefault = false;
  for (const std::wstring& name : ListRegistrySubKeys(platform::kHkeyUsers, L"")) {
    if (EqualsNoCase(name, kDefaultHive)) {
      hasDefault = true;
      // Where it is listed, unless it turns out to be S-1-5-18's below.
      hives_.push_back({name, name, name, false});
      files_.emplace_back();
      continue;
    }
    if (!IsProfileHiveName(name)) continue;
    hives_.push_back({name, name, AccountOf(name), false});
    files_.emplace_back();
  }
  if (hasDefault) {
    bool system = false;
    for (const UserHive& hive : hives_) system = system || EqualsNoCase(hive.Sid, kSystemSid);
    if (system && SystemLeadsToDefault()) {
      for (size_t i = 0; i < hives_.size(); ++i) {
        if (!EqualsNoCase(hives_[i].Sid, kDefaultHive)) continue;
        hives_.erase(hives_.begin() + static_cast<std::ptrdiff_t>(i));
        files_.erase(files_.begin() + static_cast<std::ptrdiff_t>(i));
        break;
      }
    }
  }
  const size_t signedIn = hives_.size();
  std::vector<std::wstring> toLoad;
  for (const std::wstring& sid : ListRegistrySubKeys(platform::kHkeyLocalMachine, kProfileList)) {
    bool present = false;
    for (size_t i = 0; i < signedIn; ++i) present = present || EqualsNoCase(hives_[i].Sid, sid);
    if (present) continue;
    // Loaded here before and not unloaded since: searched as it is.
    bool stuck = false;
    for (size_t i = 0; i < stuck_.size() && !stuck; ++i) {
      if (!EqualsNoCase(stuck_[i].Sid, sid)) continue;
      stuck = true;
      hives_.push_back(stuck_[i]);
      files_.push_back(stuckFiles_[i]);
    }
    if (!stuck) toLoad.push_back(sid);
  }
  stuck_.clear();
  stuckFiles_.clear();
  if (toLoad.empty()) return;

  uint32_t enabled = 0;
  const uint32_t privileges = platform::Acct().EnableHivePrivileges(&enabled);
  for (const std::wstring& sid : toLoad) {
    const std::wstring name = TemporaryHiveName(sid);
    HiveProblem problem{sid, AccountOf(sid), L"", 0, HiveRefusal::kError, L""};
    std::wstring folder;
    problem.Error = ProfileFolderOf(sid, &folder);
    if (!problem.Error) problem.File = folder + L"\\NTUSER.DAT";
    if (!problem.Error) problem.Error = privileges;
    // Told before the file is looked at: an end requested meanwhile stops
    // the loading, and one requested later waits for the unloading.
    if (!problem.Error && !TellHolder(name)) break;
    if (!problem.Error && HiveFileIsSound(sid, folder, &problem))
      problem.Error = static_cast<uint32_t>(Reg().LoadUserHive(name, problem.File));
    if (problem.Error || problem.Why != HiveRefusal::kError) {
      unreachable_.push_back(problem);
      continue;
    }
    hives_.push_back({sid, name, problem.Account, true});
    files_.push_back(problem.File);
  }
  platform::Acct().RestorePrivileges(enabled);
  TellHolder();
}

void UserHives::Close() {
  if (!HoldsLoaded()) return;
  uint32_t enabled = 0;
  const uint32_t privileges = platform::Acct().EnableHivePrivileges(&enabled);
  for (size_t i = 0; i < hives_.size(); ++i) {
    UserHive& hive = hives_[i];
    if (!hive.LoadedHere) continue;
    const uint32_t error =
        privileges ? privileges : static_cast<uint32_t>(Reg().UnloadUserHive(hive.KeyName));
    if (error) {
      notUnloaded_.push_back({hive.Sid, hive.Account, files_[i], error, HiveRefusal::kError, L""});
      stuck_.push_back(hive);
      stuckFiles_.push_back(files_[i]);
    }
    // Either way it is no longer searched until the next Open.
    hive.LoadedHere = false;
  }
  platform::Acct().RestorePrivileges(enabled);
  if (holder_) {
    std::vector<std::wstring> names;
    for (const UserHive& hive : stuck_) names.push_back(hive.KeyName);
    holder_->Holding(names);
  }
}

bool UserHives::HoldsLoaded() const {
  for (const UserHive& hive : hives_)
    if (hive.LoadedHere) return true;
  return false;
}

}  // namespace support
