// The target catalogue: what the advertising software consists of, where the
// program keeps its backups, and what the last scan found.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace scan {

struct RegistryTarget {
  std::wstring DisplayPath;
  uint32_t Hive = 0;
  std::wstring KeyPath;
  std::wstring ValueName;
  bool Found = false;
  bool WholeKey = false;
};

struct TargetCatalog {
  std::wstring SeparatorLine;
  std::wstring BackupDir;
  std::wstring BannerCacheDir;
  std::vector<std::wstring> SuspectFileNames;
  std::vector<std::wstring> SuspectFilePaths;
  std::vector<bool> SuspectFileFound;
  // Indexes 1 to 3; entry 0 is unused.
  RegistryTarget RegistryTargets[4];
  // Filled by the banner search: entry 0 is always empty, entries from 1.
  std::vector<std::wstring> BannerFiles;
  std::vector<std::wstring> BannerDirs;
};

// The program's one catalogue.
TargetCatalog& Catalog();

// Fills the fixed entries and creates the backup folder if it is missing.
// Returns 0, or the error code of creating the backup folder, which the
// start of the program does not handle.
uint32_t InitTargets();

}  // namespace scan
