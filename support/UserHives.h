// The registry hives of all the machine's user profiles: those that Windows
// has loaded below HKEY_USERS for the users signed in (and the system's
// accounts), and the hive files of the other profiles, loaded below
// HKEY_USERS for the time of a run and unloaded again by their owner.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace support {

struct UserHive {
  std::wstring Sid;      // the profile's SID in text form
  std::wstring KeyName;  // the hive's name below HKEY_USERS
  std::wstring Account;  // "DOMAIN\user", or the SID when it has no name
  bool LoadedHere = false;
};

// A profile whose hive could not be reached, or one that could not be
// unloaded again, with the hive file and the registry's error.
struct HiveProblem {
  std::wstring Sid;
  std::wstring Account;
  std::wstring File;
  uint32_t Error = 0;
};

// Where a loaded hive file goes below HKEY_USERS.
std::wstring TemporaryHiveName(const std::wstring& sid);

class UserHives {
 public:
  UserHives() = default;
  ~UserHives() { Close(); }
  UserHives(const UserHives&) = delete;
  UserHives& operator=(const UserHives&) = delete;

  // Lists the hives below HKEY_USERS and loads the hive file of every
  // profile that has none there. A hive file in use or that cannot be
  // loaded is never forced: it goes into Unreachable().
  void Open();
  // Unloads the hives that Open loaded; one that stays loaded goes into
  // NotUnloaded(). The privileges are on only while loading and unloading.
  void Close();

  const std::vector<UserHive>& Hives() const { return hives_; }
  const std::vector<HiveProblem>& Unreachable() const { return unreachable_; }
  const std::vector<HiveProblem>& NotUnloaded() const { return notUnloaded_; }
  bool HoldsLoaded() const;

 private:
  std::vector<UserHive> hives_;
  std::vector<HiveProblem> unreachable_;
  std::vector<HiveProblem> notUnloaded_;
  std::vector<std::wstring> files_;  // the hive file of each entry of hives_
};

}  // namespace support
