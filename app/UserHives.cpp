// The users' hives: listed below HKEY_USERS and in the machine's profile
// list, hive files checked through handles and loaded with the backup and
// restore privileges, which are turned off again at once, and unloaded by
// the owner whatever happened.
#include "app/UserHives.h"

#include "files/Entries.h"
#include "keys/RegistryKeys.h"
#include "platform/Platform.h"
#include "support/Text.h"

namespace app {

namespace {

using keys::ListRegistrySubKeys;
using platform::FileRefHandle;
using platform::KeyAccess;
using platform::OpenAs;
using platform::Reg;
using platform::RegKeyHandle;
using support::EqualsNoCase;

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
  *folder = files::WithoutTrailingSlash(*folder);
  if (folder->empty()) return platform::kRegNotFound;
  return 0;
}

// The files a load of a profile's hive opens, by path and as SYSTEM: the
// hive file, and its log files beside it, which the load makes when they
// are missing and may write or reset (.LOG1 and .LOG2 from Vista on, .LOG
// on XP). A link, or a second name of another file, as any of them would
// make SYSTEM load or write a file of someone else's choice.
constexpr const wchar_t* kHiveFiles[] = {L"NTUSER.DAT", L"NTUSER.DAT.LOG", L"NTUSER.DAT.LOG1",
                                         L"NTUSER.DAT.LOG2"};
constexpr size_t kHiveFileCount = sizeof kHiveFiles / sizeof kHiveFiles[0];

// A profile's hive files as checked: the folder, held (OpenAs::kHeldFolder)
// so that until the load is done nobody can rename it or put a link in its
// place, and the identity of each file that was there.
struct CheckedHive {
  FileRefHandle folder;
  bool there[kHiveFileCount] = {};
  platform::FileId ids[kHiveFileCount];
};

// Checks the file of that name in the held folder: a real file with one
// name and a trusted owner. *there is false, and the check passes, when an
// optional file is missing. Looked at only (OpenAs::kLook): the check asks
// for no right that takes part in sharing, so it sees also a file that the
// system holds, loaded.
bool HiveFileIsSound(const std::wstring& sid, platform::FileRef folder, size_t which,
                     HiveProblem* problem, bool* there, platform::FileId* id) {
  FileRefHandle file;
  uint32_t error = files::OpenEntry(folder, kHiveFiles[which], OpenAs::kLook, &file);
  *there = !files::IsGone(error);
  if (which > 0 && !*there) return true;
  files::EntryKind kind = files::EntryKind::kRealFile;
  if (!error) error = files::ReadKind(file.get(), &kind);
  if (!error && kind == files::EntryKind::kRealFolder) error = platform::kErrorAccessDenied;
  std::wstring owner;
  if (!error && kind == files::EntryKind::kRealFile) error = files::OwnerOf(file.get(), &owner);
  if (!error && kind == files::EntryKind::kRealFile) error = files::IdOf(file.get(), id);
  problem->Checked = kHiveFiles[which];
  if (error) {
    problem->Error = error;
    return false;
  }
  if (kind == files::EntryKind::kLink) {
    problem->Why = HiveRefusal::kLink;
  } else if (kind == files::EntryKind::kSharedFile) {
    problem->Why = HiveRefusal::kHardLinks;
  } else if (owner.empty() ||
             !(EqualsNoCase(owner, sid) || owner == kSystemSid || owner == kAdministratorsSid ||
               EqualsNoCase(owner, platform::Acct().OwnSid()))) {
    problem->Why = HiveRefusal::kOwner;
    problem->Owner = owner;
  } else {
    problem->Checked = L"NTUSER.DAT";
    return true;
  }
  return false;
}

// Checks the profile folder and every file the load opens, right before the
// load; the folder stays held in *checked. False, with the reason in
// *problem, when the hive is not to be loaded.
bool HiveIsSound(const std::wstring& sid, const std::wstring& folder, CheckedHive* checked,
                 HiveProblem* problem) {
  files::EntryKind kind = files::EntryKind::kRealFolder;
  uint32_t error = files::HoldFolder(folder, &checked->folder);
  if (!error) error = files::ReadKind(checked->folder.get(), &kind);
  if (error) {
    problem->Error = error;
    return false;
  }
  if (kind == files::EntryKind::kLink) {
    problem->Why = HiveRefusal::kLink;
    return false;
  }
  for (size_t i = 0; i < kHiveFileCount; ++i)
    if (!HiveFileIsSound(sid, checked->folder.get(), i, problem, &checked->there[i],
                         &checked->ids[i]))
      return false;
  return true;
}

// Right after the load, through the folder still held: each file that was
// there is still the one checked, and one that the load made passes the
// check too.
bool StillAsChecked(const std::wstring& sid, const CheckedHive& checked, HiveProblem* problem) {
  for (size_t i = 0; i < kHiveFileCount; ++i) {
    bool there = false;
    platform::FileId id;
    if (!HiveFileIsSound(sid, checked.folder.get(), i, problem, &there, &id)) return false;
    if (there && checked.there[i] && !(id == checked.ids[i])) {
      problem->Why = HiveRefusal::kChanged;
      problem->Checked = kHiveFiles[i];
      return false;
    }
  }
  return true;
}

}  // namespace

std::wstring TemporaryHiveName(const std::wstring& sid) { return kTemporaryPrefix + sid; }

std::vector<std::wstring> LeftHiveNames() {
  std::vector<std::wstring> names;
  for (const std::wstring& name : ListRegistrySubKeys(platform::kHkeyUsers, L""))
    if (name.size() > wcslen(kTemporaryPrefix) && StartsWithNoCase(name, kTemporaryPrefix))
      names.push_back(name);
  return names;
}

std::vector<LeftHive> UnloadLeftHives() {
  std::vector<LeftHive> left;
  for (const std::wstring& name : LeftHiveNames()) left.push_back({name, 0});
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
  for (const HiveProblem& refused : refusedLoaded_) names.push_back(TemporaryHiveName(refused.Sid));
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
    // Refused after its load, and not unloaded since: still refused.
    bool refused = false;
    for (const HiveProblem& problem : refusedLoaded_)
      if (EqualsNoCase(problem.Sid, sid)) {
        refused = true;
        unreachable_.push_back(problem);
      }
    if (refused) continue;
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
    HiveProblem problem;
    problem.Sid = sid;
    problem.Account = AccountOf(sid);
    std::wstring folder;
    problem.Error = ProfileFolderOf(sid, &folder);
    if (!problem.Error) problem.File = folder + L"\\NTUSER.DAT";
    if (!problem.Error) problem.Error = privileges;
    // Told before the file is looked at: an end requested meanwhile stops
    // the loading, and one requested later waits for the unloading.
    if (!problem.Error && !TellHolder(name)) break;
    CheckedHive checked;
    if (!problem.Error && HiveIsSound(sid, folder, &checked, &problem)) {
      problem.Error = static_cast<uint32_t>(Reg().LoadUserHive(name, problem.File));
      if (!problem.Error && !StillAsChecked(sid, checked, &problem)) {
        problem.RefusedAfterLoad = true;
        problem.UnloadedAtOnce = Reg().UnloadUserHive(name) == platform::kRegSuccess;
        if (!problem.UnloadedAtOnce) refusedLoaded_.push_back(problem);
      }
    }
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
  // Those refused after their load first: they stay refused while loaded.
  for (size_t i = 0; i < refusedLoaded_.size();) {
    HiveProblem& refused = refusedLoaded_[i];
    refused.Error =
        privileges ? privileges
                   : static_cast<uint32_t>(Reg().UnloadUserHive(TemporaryHiveName(refused.Sid)));
    if (!refused.Error) {
      refusedLoaded_.erase(refusedLoaded_.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    notUnloaded_.push_back(refused);
    ++i;
  }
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
    for (const HiveProblem& refused : refusedLoaded_)
      names.push_back(TemporaryHiveName(refused.Sid));
    holder_->Holding(names);
  }
}

bool UserHives::HoldsLoaded() const {
  for (const UserHive& hive : hives_)
    if (hive.LoadedHere) return true;
  return !refusedLoaded_.empty();
}

}  // namespace app
