// The registry hives of all the machine's user profiles: those that Windows
// has loaded below HKEY_USERS for the users signed in (and the system's
// accounts), and the hive files of the other profiles, loaded below
// HKEY_USERS for the time of a step and unloaded again by their owner.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace support {

struct UserHive {
  std::wstring Sid;      // the profile's SID in text form, or ".DEFAULT"
  std::wstring KeyName;  // the hive's name below HKEY_USERS
  std::wstring Account;  // "DOMAIN\user", or the SID when it has no name
  bool LoadedHere = false;
};

// Why a profile's hive file was not loaded, or a hive not unloaded.
enum class HiveRefusal {
  kError,      // the system refused (Error says why)
  kLink,       // the profile folder or NTUSER.DAT is a link (junction, mount point, symbolic link)
  kHardLinks,  // NTUSER.DAT has more than one name
  kOwner,      // NTUSER.DAT belongs to someone else than the profile's user, SYSTEM,
               // Administrators or the account that runs the program; Owner says who
               // (empty: nobody, a volume without owners)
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

// Unloads every hive below HKEY_USERS named as a temporary one: what an
// earlier run left loaded when it was killed. A run that loads hive files
// calls it first.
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
  // profile that has none there. A hive file is checked first, through
  // handles: neither it nor the profile folder may be a link, the file has
  // one name, and its owner is the profile's user, SYSTEM, Administrators
  // or the account that runs the program (whose rights it has anyway). A hive file that fails the
  // check, is in use or cannot be loaded is never forced: it goes into Unreachable().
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
};

}  // namespace support
