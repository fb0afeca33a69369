// The target catalogue: what the advertising software consists of, where the
// program keeps its backups, and what the last scan found.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "files/Entries.h"

namespace scan {

// The name of the banner cache in the system folder.
constexpr wchar_t kBannerCacheName[] = L"ADCACHE";

struct RegistryTarget {
  std::wstring DisplayPath;
  uint32_t Hive = 0;
  std::wstring KeyPath;
  std::wstring ValueName;
  bool Found = false;
  bool WholeKey = false;
  // Whose profile holds it, "DOMAIN\user" (all users' profiles); empty
  // for the program's own account.
  std::wstring Account;
};

// The path of a registry target as the run's account names it: the
// display path without the account that a profile's record adds.
std::wstring RecordedPath(const RegistryTarget& target);

struct TargetCatalog {
  std::wstring SeparatorLine;
  // The system folder with its backslash: SuspectFilePaths and
  // BannerCacheDir are built on it, and the commands open it as a place.
  std::wstring SystemDir;
  std::wstring BackupDir;
  std::wstring BannerCacheDir;
  std::vector<std::wstring> SuspectFileNames;
  std::vector<std::wstring> SuspectFilePaths;
  std::vector<bool> SuspectFileFound;
  // Indexes 1 to 3; entry 0 is unused.
  RegistryTarget RegistryTargets[4];
  // Filled by the banner search, from index 1 (entry 0 is always empty):
  // every file and folder below the banner cache by the folder that holds
  // it, its index in BannerDirs (0: the cache), and its exact name, as the
  // deletion reaches it from the cache. BannerPath makes the path a line
  // shows.
  std::vector<files::TreeEntry> BannerFiles;
  std::vector<files::TreeEntry> BannerDirs;
  // The most entries the banner search lists: more than a banner cache
  // ever holds, and few enough that the lists fit a 32-bit program with
  // names of any length. A cache that holds more is not searched.
  size_t MostBannerEntries = 1000000;
  // With all users' profiles: records 1 and 2 once for every profile's
  // hive below HKEY_USERS, which take their place; empty otherwise.
  std::vector<RegistryTarget> ProfileTargets;
};

// The longest path Windows can name, in characters.
constexpr size_t kLongestPath = 32767;

// The path of entry k of BannerFiles or BannerDirs, below BannerCacheDir,
// as a line shows it; one longer than Windows can name shows the folders
// between the cache and the entry as "…". Empty for entry 0.
std::wstring BannerPath(const std::vector<files::TreeEntry>& list, size_t k);

// The program's one catalogue.
TargetCatalog& Catalog();

// Fills the fixed entries and creates the backup folder if it is missing.
// Returns 0, or the error code of creating the backup folder, which the
// start of the program does not handle.
uint32_t InitTargets();
// The same; with createBackupDir false the backup folder is only named,
// as a search that changes nothing needs it.
uint32_t InitTargets(bool createBackupDir);

// Adds records 1 and 2 for a profile whose hive is loaded below
// HKEY_USERS as hiveName; the display path names the profile by its SID
// and account ("HKEY_USERS\<SID>\Software\Cydoor (DOMAIN\user)").
void AddProfileTargets(const std::wstring& hiveName, const std::wstring& sid,
                       const std::wstring& account);

// The registry records in the order the scan and the cleaning walk them:
// 1, 2 and 3, or the profiles' records and then 3.
std::vector<RegistryTarget*> RegistryRecords();

}  // namespace scan
