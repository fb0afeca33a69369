// The registry hives of all the machine's user profiles: those that Windows
// has loaded below HKEY_USERS for the users signed in (and the system's
// accounts), and the hive files of the other profiles, loaded below
// HKEY_USERS for the time of a step and unloaded again by their owner.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace app {

struct UserHive {
  std::wstring Sid;      // the profile's SID in text form, or ".DEFAULT"
  std::wstring KeyName;  // the hive's name below HKEY_USERS
  std::wstring Account;  // "DOMAIN\user", or the SID when it has no name
  bool LoadedHere = false;
};

// Why a profile's hive file was not loaded, or a hive not unloaded. The
// file checked is NTUSER.DAT or one of its log files (Checked).
enum class HiveRefusal {
  kError,      // the system refused (Error says why)
  kLink,       // the profile folder or the file is a link (junction, mount point, symbolic link)
  kHardLinks,  // the file has more than one name
  kOwner,      // the file belongs to someone else than the profile's user, SYSTEM,
               // Administrators or the account that runs the program; Owner says who
               // (empty: nobody, a volume without owners)
  kChanged,    // after the load, the file was no longer the one checked before it
};

// A profile whose hive could not be reached, or one that could not be
// unloaded again, with the hive file and the reason.
struct HiveProblem {
  std::wstring Sid;
  std::wstring Account;
  std::wstring File;
  uint32_t Error = 0;
  HiveRefusal Why = HiveRefusal::kError;
  std::wstring Owner;
  // The name of the file in the profile folder that failed its check.
  std::wstring Checked = L"NTUSER.DAT";
  // Loaded, then found wanting by the look after the load (not searched),
  // and unloaded at once when UnloadedAtOnce.
  bool RefusedAfterLoad = false;
  bool UnloadedAtOnce = false;
};

// A hive below HKEY_USERS under the name of a temporary one, left by an
// earlier run that ended before it could unload it; Error is 0 when it is
// unloaded now.
struct LeftHive {
  std::wstring KeyName;
  uint32_t Error = 0;
};

// Where a loaded hive file goes below HKEY_USERS.
std::wstring TemporaryHiveName(const std::wstring& sid);

// The names below HKEY_USERS of the hives named as temporary ones.
std::vector<std::wstring> LeftHiveNames();
// Unloads every hive below HKEY_USERS named as a temporary one: what an
// earlier run left loaded when it was killed. A run that loads hive files
// calls it first, once it holds the lock of such runs: no other run that
// goes on holds any of them then.
std::vector<LeftHive> UnloadLeftHives();

// Told what an owner of hives may hold loaded, so that it can be unloaded
// on every way out (a requested end, a crash).
class HiveHolder {
 public:
  virtual ~HiveHolder() = default;
  // The names below HKEY_USERS that the owner may hold loaded from now on:
  // told before each load, the name about to be loaded included, and after
  // unloading. False before a load: load no more (the run is to end).
  virtual bool Holding(const std::vector<std::wstring>& keyNames) = 0;
};

class UserHives {
 public:
  explicit UserHives(HiveHolder* holder = nullptr) : holder_(holder) {}
  ~UserHives() { Close(); }
  UserHives(const UserHives&) = delete;
  UserHives& operator=(const UserHives&) = delete;

  // Lists the hives below HKEY_USERS and loads the hive file of every
  // profile that has none there. The files that the load opens, by path, as
  // SYSTEM are checked first, through handles: NTUSER.DAT and each of its
  // log files that is there (NTUSER.DAT.LOG1 and .LOG2, on XP .LOG). Neither
  // they nor the profile folder may be a link, each file has one name, and
  // its owner is the profile's user, SYSTEM, Administrators or the account
  // that runs the program (whose rights it has anyway). The folder is held
  // from the check until after the load, so nobody can rename it or put a
  // link in its place meanwhile; right after the load the files are looked
  // at again, and a hive whose files are no longer those checked, or whose
  // new log file fails the check, is unloaded at once. A hive file that
  // fails, is in use or cannot be loaded is never forced: it goes into
  // Unreachable().
  // HKEY_USERS\.DEFAULT (what services running as SYSTEM write to as their HKEY_CURRENT_USER) is
  // one of the hives, unless HKEY_USERS\S-1-5-18 is among them and is a link
  // to it, as Windows makes it.
  void Open();
  // Unloads the hives that Open loaded; one that stays loaded goes into
  // NotUnloaded(), and the next Open takes it as it is, loaded, and the
  // next Close tries again. The privileges are on only while loading and
  // unloading.
  void Close();

  const std::vector<UserHive>& Hives() const { return hives_; }
  const std::vector<HiveProblem>& Unreachable() const { return unreachable_; }
  const std::vector<HiveProblem>& NotUnloaded() const { return notUnloaded_; }
  bool HoldsLoaded() const;

 private:
  // Tells the holder what may be loaded now, and also name when given.
  bool TellHolder(const std::wstring& name = {});

  HiveHolder* holder_;
  std::vector<UserHive> hives_;
  std::vector<std::wstring> files_;  // the hive file of each entry of hives_
  std::vector<HiveProblem> unreachable_;
  std::vector<HiveProblem> notUnloaded_;
  // Loaded here and not unloaded yet, with their files.
  std::vector<UserHive> stuck_;
  std::vector<std::wstring> stuckFiles_;
  // Loaded, refused by the check after the load, and not unloaded yet:
  // never searched, unloaded at each Close.
  std::vector<HiveProblem> refusedLoaded_;
};

}  // namespace app
